// Finding components by class and by interface: a class is found through its own type chain,
// an interface through the language's casts, and both must answer as a cast would.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/world.h"

namespace lf {
namespace {

class Shouts {
public:
    virtual ~Shouts() = default;
    virtual int Volume() const = 0;
};

class Animal : public Component {
    LF_COMPONENT(Animal, Component)
};
class Dog : public Animal, public Shouts {
    LF_COMPONENT(Dog, Animal)
public:
    int Volume() const override { return 3; }
};
class Puppy : public Dog {
    LF_COMPONENT(Puppy, Dog)
};
class Rock : public Component {
    LF_COMPONENT(Rock, Component)
};

LF_REGISTER_ABSTRACT(Animal)
LF_REGISTER_COMPONENT(Dog)
LF_REGISTER_COMPONENT(Puppy)
LF_REGISTER_COMPONENT(Rock)

TEST(GetComponent, FindsClassesThroughTheirChainAndInterfacesByCast) {
    World world;
    GameObject* o = world.CreateObject("Yard");
    Rock* rock = o->AddComponent<Rock>();
    Puppy* puppy = o->AddComponent<Puppy>();
    Dog* dog = o->AddComponent<Dog>();
    EXPECT_EQ(o->GetComponent<Rock>(), rock);
    EXPECT_EQ(o->GetComponent<Animal>(), puppy) << "the first that is one, in order";
    EXPECT_EQ(o->GetComponent<Dog>(), puppy);
    EXPECT_EQ(o->GetComponent<Puppy>(), puppy);
    EXPECT_EQ(o->GetComponent<Component>(), rock);
    // The interface sits beside Component in Dog: the pointer must be the interface's own.
    Shouts* s = o->GetComponent<Shouts>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, static_cast<Shouts*>(puppy));
    EXPECT_EQ(s->Volume(), 3);
    // Asked again of components of the classes seen: the remembered answer, the same pointers.
    GameObject* kennel = world.CreateObject("Kennel");
    kennel->AddComponent<Rock>();
    Dog* other = kennel->AddComponent<Dog>();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(kennel->GetComponent<Shouts>(), static_cast<Shouts*>(other));
        EXPECT_EQ(o->GetComponent<Shouts>(), static_cast<Shouts*>(puppy));
        EXPECT_EQ(world.CreateObject("Quarry")->AddComponent<Rock>()->GetComponent<Shouts>(), nullptr);
    }
    std::vector<Dog*> dogs;
    o->GetComponents(dogs);
    EXPECT_EQ(dogs, (std::vector<Dog*>{puppy, dog}));
    // A dead component is passed over, a class it is not is never answered.
    world.DestroyImmediate(puppy);
    EXPECT_EQ(o->GetComponent<Dog>(), dog);
    EXPECT_EQ(o->GetComponent<Puppy>(), nullptr);
    EXPECT_EQ(ComponentAs<Puppy>(static_cast<Component*>(dog)), nullptr);
    EXPECT_EQ(ComponentAs<const Dog>(static_cast<const Component*>(dog)), dog);
    EXPECT_EQ(ComponentAs<Rock>(static_cast<Component*>(nullptr)), nullptr);
}

// Many classes, each with the interface at its own offset (or without it), asked about in turn:
// more classes than the remembered answers have room for, so answers are pushed out and asked
// again, and each must still be the class's own.
template <int N>
struct Padding {
    char bytes[8 * N + 8] = {};
};
template <int N>
class Numbered : public Component, public Padding<N>, public Shouts {
public:
    int Volume() const override { return N; }
};
template <int N>
class Mute : public Component, public Padding<N> {};

template <int... N>
void MakeNumbered(std::vector<std::unique_ptr<Component>>& out, std::integer_sequence<int, N...>) {
    ((out.push_back(std::make_unique<Numbered<N>>()), out.push_back(std::make_unique<Mute<N>>())), ...);
}

TEST(GetComponent, InterfacesOfManyClassesAskedInTurnAnswerEachClassesOwn) {
    std::vector<std::unique_ptr<Component>> choir;
    MakeNumbered(choir, std::make_integer_sequence<int, 80>{});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (size_t i = 0; i < choir.size(); ++i) {
            Shouts* s = ComponentAs<Shouts>(choir[i].get());
            ASSERT_EQ(s, dynamic_cast<Shouts*>(choir[i].get()));
            ASSERT_EQ(s != nullptr, i % 2 == 0);
            if (s) {
                EXPECT_EQ(s->Volume(), static_cast<int>(i / 2));
            }
        }
    }
}

}  // namespace
}  // namespace lf
