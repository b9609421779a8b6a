#pragma once
// Fields and methods by name. A component's Reflect() visits every field that scenes set
// (Field) and its private state (State, read-only) and the methods that may be invoked by
// name (Method). The scene loader, the scene dump and delayed calls all go through it.
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/result.h"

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
    virtual Result<ObjectTemplate> LoadTemplate(std::string_view name) const = 0;
};

// The values a numeric field may take, each end closed or open. Given at registration,
// `r.Field("mass", mass_, FieldRange::Above(0))`, and checked by the scene loader on every
// number of the field (each axis of a vector, each entry of a list).
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minOpen = false;
    bool maxOpen = false;

    static constexpr FieldRange AtLeast(double lo) { return {lo, std::numeric_limits<double>::infinity(), false, false}; }
    static constexpr FieldRange Above(double lo) { return {lo, std::numeric_limits<double>::infinity(), true, false}; }
    static constexpr FieldRange Between(double lo, double hi) { return {lo, hi, false, false}; }
    static constexpr FieldRange AboveUpTo(double lo, double hi) { return {lo, hi, true, false}; }
    static constexpr FieldRange Fraction() { return {0, 1, false, false}; }

    constexpr bool Contains(double v) const {
        return (minOpen ? v > min : v >= min) && (maxOpen ? v < max : v <= max);
    }
    // "above 0", "at least 0", "0 to 1", "above 0, at most 90".
    std::string Describe() const;
};

// Reads and writes one field type as JSON. A failed read says what was wrong with the value and,
// for a value with parts, which part (`field` "[2].bone"); the caller names the file, the object
// and the field itself. `inRange` is set for numeric types (numbers, vectors, lists of them).
struct FieldCodec {
    const char* typeName;
    nlohmann::json (*write)(const void* field, const PathContext& paths);
    Result<> (*read)(const nlohmann::json& value, void* field, const PathContext& paths);
    bool (*inRange)(const void* field, const FieldRange& range);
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
    // A scene field whose values must lie in `range`; only numeric fields have one.
    template <class T>
    void Field(const char* name, T& value, const FieldRange& range) {
        static_assert(requires(const T& v) { FieldTraits<T>::InRange(v, range); }, "only numeric fields take a range");
        VisitRanged(name, &value, CodecFor<T>(), range);
    }
    template <class T>
    void State(const char* name, T& value) { Visit(name, &value, CodecFor<T>(), FieldAccess::State); }
    template <class C>
    void Method(const char* name, void (C::*method)()) {
        VisitMethod(name, static_cast<MethodPtr>(method));
    }

    virtual void Visit(const char* name, void* field, const FieldCodec& codec, FieldAccess access) = 0;
    // A scene field with a range; reflectors that have no use for the range see a plain field.
    virtual void VisitRanged(const char* name, void* field, const FieldCodec& codec, const FieldRange& range) {
        Visit(name, field, codec, FieldAccess::Scene);
    }
    virtual void VisitMethod(const char* name, MethodPtr method) {}
};

}  // namespace lf
