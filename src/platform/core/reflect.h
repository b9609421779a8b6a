#pragma once
// Fields and methods by name. A component's Reflect() visits every field that scenes set
// (Field) and its private state (State, read-only) and the methods that may be invoked by
// name (Method). The scene loader, the scene dump and delayed calls all go through it.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace lf {

class GameObject;
class Component;
struct ObjectTemplate;

// Object paths during loading and dumping. Paths are names from a scene root, "A/B/C".
class PathContext {
public:
    virtual ~PathContext() = default;
    virtual GameObject* FindObject(std::string_view path) const = 0;
    virtual std::string PathOf(const GameObject* object) const = 0;
    // A template named in a field: a file of assets/templates, by name without extension.
    virtual bool LoadTemplate(std::string_view name, ObjectTemplate& out, std::string& error) const = 0;
};

// Reads and writes one field type as JSON. Read returns an empty string on success, or what
// was wrong with the value.
struct FieldCodec {
    const char* typeName;
    nlohmann::json (*write)(const void* field, const PathContext& paths);
    std::string (*read)(const nlohmann::json& value, void* field, const PathContext& paths);
};

template <class T>
struct FieldTraits;  // specialised in field_traits.h for every supported field type

template <class T>
const FieldCodec& CodecFor();

enum class FieldAccess { Scene, State };
using MethodPtr = void (Component::*)();

class Reflector {
public:
    virtual ~Reflector() = default;

    template <class T>
    void Field(const char* name, T& value) { Visit(name, &value, CodecFor<T>(), FieldAccess::Scene); }
    template <class T>
    void State(const char* name, T& value) { Visit(name, &value, CodecFor<T>(), FieldAccess::State); }
    template <class C>
    void Method(const char* name, void (C::*method)()) {
        VisitMethod(name, static_cast<MethodPtr>(method));
    }

    virtual void Visit(const char* name, void* field, const FieldCodec& codec, FieldAccess access) = 0;
    virtual void VisitMethod(const char* name, MethodPtr method) {}
};

}  // namespace lf
