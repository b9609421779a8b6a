#pragma once
// Runtime type names of components, for scene files, dumps and AddComponent by name.
#include <cstdint>
#include <string_view>
#include <vector>

namespace lf {

class Component;

// The per-frame hooks, as bits of TypeInfo::hooks.
enum FrameHook : std::uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kEveryFrameHook = 7,
};

struct TypeInfo {
    const char* name;
    Component* (*create)();  // null for abstract types
    const TypeInfo* base;
    // The frame hooks the type overrides (itself or through a base); the world calls only
    // those. Types made without LF_REGISTER_* answer every hook.
    std::uint8_t hooks = kEveryFrameHook;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
};

class ComponentRegistry {
public:
    static bool Register(const TypeInfo& type);
    static const TypeInfo* Find(std::string_view name);
    static const std::vector<const TypeInfo*>& All();
};

}  // namespace lf

// Inside a component class: LF_COMPONENT(Name, Base). In its .cpp: LF_REGISTER_COMPONENT(Name).
#define LF_COMPONENT(T, BaseT)                                                 \
public:                                                                        \
    using Super = BaseT;                                                       \
    static const ::lf::TypeInfo& StaticType();                                 \
    const ::lf::TypeInfo& Type() const override { return T::StaticType(); }    \
                                                                               \
private:

#define LF_REGISTER_TYPE_(T, CREATE)                                            \
    const ::lf::TypeInfo& T::StaticType() {                                     \
        static const ::lf::TypeInfo info{#T, CREATE, &Super::StaticType(),      \
                                         ::lf::FrameHooksOf<T>()};              \
        return info;                                                            \
    }                                                                           \
    /* GetComponent trusts this chain in place of dynamic_cast */               \
    static_assert(std::is_base_of_v<T::Super, T> && ::lf::DeclaresOwnType<T>,   \
                  #T ": LF_COMPONENT must name the class and its own base");   \
    [[maybe_unused]] static const bool lf_registered_##T = ::lf::ComponentRegistry::Register(T::StaticType());

#define LF_REGISTER_COMPONENT(T) LF_REGISTER_TYPE_(T, []() -> ::lf::Component* { return new T(); })
#define LF_REGISTER_ABSTRACT(T) LF_REGISTER_TYPE_(T, nullptr)
