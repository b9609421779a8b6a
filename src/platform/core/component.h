#pragma once
// Base of every behaviour attached to an object. The world calls the lifecycle hooks in the
// documented frame order (docs/architecture.md); physics and UI deliver their callbacks here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/core/reflect.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

namespace lf {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& Type() const { return StaticType(); }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Fields by name (Field for scene data, State for private state) and methods by name.
    virtual void Reflect(Reflector& r) {}

    // Lifecycle, in the order an object sees them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, delivered after each step to every component of the object.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

    // Routines run until they finish, their object is destroyed or deactivated, or they are stopped.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Calls a method registered with Reflector::Method after `delay` seconds of game time.
    // An unknown name is logged and ignored.
    void Invoke(const char* method, float delay);
    void CancelInvoke(const char* method);
    void CancelInvoke();
    bool IsInvoking(const char* method) const;

    // A registered method of this component by name, or null; `registeredName` receives the
    // name as registered (a string that lives as long as the program).
    MethodPtr FindMethod(std::string_view name, const char** registeredName = nullptr);

    template <class T>
    T* GetComponent() const;

    // Whether it sits out the frame hooks for now (SetIdle).
    bool Idle() const { return idle_; }

protected:
    // An idle component stays enabled but is left out of the FixedUpdate, Update and LateUpdate
    // passes until it is set busy again: for one that has nothing to do for a while (an effect
    // with nothing in flight), so the passes do not visit it. Set busy during a pass, it is
    // reached in that pass when its place is still ahead.
    void SetIdle(bool idle);

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    GameObject* owner_ = nullptr;
    std::uint32_t order_ = 0;       // its place among its object's components (GameObject::AddComponent)
    std::uint8_t hooksJoined_ = 0;  // the frame hooks whose lists it is in (World::SyncHooks)
    bool enabled_ = true;
    bool idle_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
};

// Whether T leaves a frame hook as Component has it (an empty body): its hook without
// arguments is Component's own, also when T adds overloads of the name beside it (an
// Animator's Update(seconds)). A name T cannot be asked about (a private override) counts as
// overridden.
// Takes only a hook of Component itself: an override elsewhere has another class's type, and
// among overloads the one of exactly this type is picked.
void ComponentOwnHook(void (Component::*)());
template <class T>
concept KeepsBaseFixedUpdate = requires { ComponentOwnHook(&T::FixedUpdate); };
template <class T>
concept KeepsBaseUpdate = requires { ComponentOwnHook(&T::Update); };
template <class T>
concept KeepsBaseLateUpdate = requires { ComponentOwnHook(&T::LateUpdate); };

template <class T>
constexpr std::uint8_t FrameHooksOf() {
    return static_cast<std::uint8_t>((KeepsBaseFixedUpdate<T> ? 0 : kFixedUpdateHook) |
                                     (KeepsBaseUpdate<T> ? 0 : kUpdateHook) |
                                     (KeepsBaseLateUpdate<T> ? 0 : kLateUpdateHook));
}

// Whether T names its own runtime type (LF_COMPONENT in T itself, not only in a base).
template <class T>
concept DeclaresOwnType = std::is_same_v<decltype(&T::Type), const TypeInfo& (T::*)() const>;

// dynamic_cast<T*>(c) for an interface T, remembered by the component's class: for one class
// the interface always lies at the same offset from its Component part, so only the first
// component of each class pays for the walk of the C++ type tables (and their name compares).
// Each class may sit in any of a few slots from its hashed home, so classes asked about in
// turn (the components of one object) do not keep pushing each other out.
template <class T>
T* InterfaceOf(Component* c) {
    struct Seen {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    constexpr std::size_t kSlots = 64, kProbes = 4;
    static thread_local std::array<Seen, kSlots> seen;
    const std::type_info* type = &typeid(*c);
    const std::size_t home = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58);
    Seen* free = nullptr;
    for (std::size_t k = 0; k < kProbes; ++k) {
        Seen& s = seen[(home + k) % kSlots];
        if (s.type == type) return s.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset) : nullptr;
        if (!s.type && !free) free = &s;
    }
    T* t = dynamic_cast<T*>(c);
    Seen& s = free ? *free : seen[home];
    s.type = type;
    s.is = t != nullptr;
    s.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
    return t;
}

// `c` as a T, or null: what dynamic_cast answers, through the component's own type chain when
// T is a component class that names its type (no walk of the C++ type tables, whose name
// comparisons cost more than the rest of a lookup); interfaces through InterfaceOf.
template <class T>
T* ComponentAs(Component* c) {
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_base_of_v<Component, Plain> && DeclaresOwnType<Plain>) {
        return c && c->Type().IsA(Plain::StaticType()) ? static_cast<T*>(c) : nullptr;
    } else if constexpr (std::is_polymorphic_v<Plain> && !std::is_base_of_v<Component, Plain>) {
        return c ? InterfaceOf<T>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<const T>(const_cast<Component*>(c));
}

}  // namespace lf

#include "platform/core/game_object.h"

namespace lf {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace lf
