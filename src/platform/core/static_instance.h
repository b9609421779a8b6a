#pragma once
// A scene-wide single instance of a component (or an object), kept in a static field:
//
//   class GameManager : public Component { ... static inline StaticInstance<GameManager> Instance; };
//   if (!GameManager::Instance) GameManager::Instance = this;   // at creation
//   if (GameManager* game = GameManager::Instance()) ...        // the one way to read it
//
// It reads empty once its component is destroyed, when its world ends (the world clears every
// instance of its own as it goes), and while another world is current, so a test or a scene
// load never reaches a previous world's object.
#include "platform/core/ref.h"

namespace lf {

class World;

class StaticInstanceBase {
public:
    // Clears every instance that belongs to `world` (World's destructor calls it).
    static void ClearAllOf(const World& world);

protected:
    StaticInstanceBase();
    ~StaticInstanceBase();
    StaticInstanceBase(const StaticInstanceBase&) = delete;
    StaticInstanceBase& operator=(const StaticInstanceBase&) = delete;
    virtual void Clear() = 0;
    const World* world_ = nullptr;  // of the instance held

private:
    // Every static instance of the program, linked at static initialisation (no allocation).
    static inline StaticInstanceBase* first_ = nullptr;
    StaticInstanceBase* next_ = nullptr;
    StaticInstanceBase* prev_ = nullptr;
};

const World* CurrentWorldForInstances();  // World::Current(), without including world.h

template <class T>
class StaticInstance final : public StaticInstanceBase {
public:
    StaticInstance() = default;

    // The live instance of the current world, or null.
    T* operator()() const {
        T* t = ref_.Get();
        return t && world_ == CurrentWorldForInstances() ? t : nullptr;
    }
    explicit operator bool() const { return (*this)() != nullptr; }

    StaticInstance& operator=(T* instance) {
        ref_ = Ref<T>(instance);
        if (!instance) world_ = nullptr;
        else if constexpr (requires { instance->GetWorld(); }) world_ = instance->GetWorld();  // an object
        else world_ = instance->gameObject().GetWorld();                                      // a component
        return *this;
    }
    StaticInstance& operator=(std::nullptr_t) {
        Clear();
        return *this;
    }

private:
    void Clear() override {
        ref_.Reset();
        world_ = nullptr;
    }
    Ref<T> ref_;
};

}  // namespace lf
