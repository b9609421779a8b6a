// Finding components by class and by interface: a class is found through its own type chain,
// an interface through the language's casts, and both must answer as a cast would.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lf
