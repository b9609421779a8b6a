#pragma once
// Generic single-instance access for scene-wide components.
//
//   class UIManager : public Singleton<UIManager> { LF_COMPONENT(UIManager, Singleton<UIManager>) ... };
//   if (UIManager* hud = UIManager::Instance()) hud->StartGame();
//
// Singleton<T>::Instance() is a lookup: the cached live instance, else the first active T of the
// loaded scenes, else nothing. It never makes a T: a scene that needs one has it, and a
// component that needs another takes it through a scene field. SingletonPersistant<T> registers the
// first instance created, keeps it across scene loads and removes any later one. Both cache in
// a StaticInstance, so a world's instance is forgotten when that world ends.

#include "platform/core/component.h"
#include "platform/core/static_instance.h"
#include "platform/core/world.h"

namespace lf {

template <class T>
class Singleton : public Component {
public:
    using Super = Component;
    static const TypeInfo& StaticType() {
        static const TypeInfo info{"Singleton", nullptr, &Component::StaticType()};
        return info;
    }
    const TypeInfo& Type() const override { return StaticType(); }

    static T* Instance() {
        if (T* cached = instance_()) return cached;
        World* world = World::Current();
        if (!world) return nullptr;
        T* found = world->template FindObjectOfType<T>();
        if (found) instance_ = found;
        return found;
    }

private:
    static inline StaticInstance<T> instance_;
};

// How a second copy of an object that survives scene loads (the loader, the audio manager, a
// SingletonPersistant) removes itself at creation, whole object and all. A root goes at once; a
// child waits for the frame's end so that its siblings' activation is not disturbed, and is
// disabled meanwhile.
inline void LeaveAsDuplicate(Component& self) {
    World* world = self.gameObject().GetWorld();
    if (!self.transform().Parent()) {
        world->DestroyImmediate(&self.gameObject());
    } else {
        self.SetEnabled(false);
        world->Destroy(&self.gameObject());
    }
}

template <class T>
class SingletonPersistant : public Component {
public:
    using Super = Component;
    static const TypeInfo& StaticType() {
        static const TypeInfo info{"SingletonPersistant", nullptr, &Component::StaticType()};
        return info;
    }
    const TypeInfo& Type() const override { return StaticType(); }

    static T* Instance() { return instance_(); }

    // The creation step; a derived Awake calls Super::Awake() first and stops when this
    // component is no longer alive.
    void Awake() override {
        if (instance_() && instance_() != this) {
            LeaveAsDuplicate(*this);
            return;
        }
        instance_ = static_cast<T*>(this);
        gameObject().GetWorld()->DontDestroyOnLoad(&gameObject());
    }

private:
    static inline StaticInstance<T> instance_;
};

}  // namespace lf
