/*
 * Turns C++ field values into JSON and back, with one FieldTraits form per field type. CodecFor
 * wraps the chosen form in functions over untyped pointers, so code that holds only a field's
 * address and its codec can write, read or range-check it. Read checks the JSON's shape and
 * answers a mismatch with a failure that quotes a shortened form of the value. Checking against a
 * FieldRange is a separate step that Read does not perform, and it exists only for types with an
 * InRange. References and templates also need the PathContext, which turns objects into paths and
 * paths into objects.
 */
#pragma once
// JSON forms of the field types that components register. Scene files and dumps share them:
//   bool, int, float, double, string; vectors [x, y(, z, w)]; quaternions as Euler degrees
//   [x, y, z] (or [x, y, z, w]); colours [r, g, b, a]; enums by name (or number); references to
//   objects, transforms and components as object paths (null when empty); object templates by
//   name or {"object": path}; lists as arrays.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"

namespace lf {

// Names of an enum's values in order from 0: specialise with LF_ENUM_NAMES(Enum, "A", "B", ...).
template <class E>
struct EnumNames {
    // Without a specialisation an enum has no names: it is written as a number, and any whole
    // number that fits an int is read back.
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

// Use it at global scope or directly in lf, before anything instantiates EnumNames or the traits
// for E. A name's position is its value, so an enum that starts elsewhere or has gaps would be
// mapped to the wrong names.
#define LF_ENUM_NAMES(E, ...)                                                                       \
    template <>                                                                                     \
    struct lf::EnumNames<E> {                                                                        \
        static constexpr const char* names_[] = {__VA_ARGS__};                                      \
        static constexpr const char* const* names = names_;                                         \
        static constexpr int count = static_cast<int>(sizeof(names_) / sizeof(names_[0]));          \
    };

// A readable name for error messages.
template <class T>
const char* FieldTypeName() {
    // The first test that compiles wins: a type with both StaticType and kTypeName reports the
    // former.
    if constexpr (requires { T::StaticType(); }) return T::StaticType().name;
    else if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else return "component";
}

namespace detail {
// A short form of a value for messages: never the whole of a large list.
inline std::string Describe(const nlohmann::json& v) {
    // The sizes are tested before dump, so a list of thousands of entries is not turned into text
    // just to be cut.
    if (v.is_array() && v.size() > 8) return "a list of " + std::to_string(v.size()) + " values";
    if (v.is_object() && v.size() > 8) return "an object of " + std::to_string(v.size()) + " keys";
    // With the replace handler, bytes that are not valid UTF-8 are substituted; the default
    // handler would throw while an error is being reported.
    std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // 37 characters and three dots make 40, so a shortened text is no longer than the longest one
    // shown whole.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}
inline DataError Expected(const char* what, const nlohmann::json& v) {
    return Failure(std::string("expected ") + what + ", got " + Describe(v));
}
// A JSON number as F, refusing what F cannot hold (1e300 is no float).
template <class F>
Result<> ReadFloat(const nlohmann::json& v, F& out, const char* what = "a number") {
    if (!v.is_number()) return Expected(what, v);
    const double d = v.get<double>();
    // Tested in double before the cast, because converting a value outside F's range is undefined.
    // For float, 1e300 is far above the maximum of about 3.4e38 and fails here; -1e300 fails too,
    // through fabs. On failure out keeps its value.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
        return Failure("the number " + Describe(v) + " is too large");
    out = static_cast<F>(d);
    return {};
}
// `out` must point to N floats in a row; the vector and colour traits pass the address of their
// first component and rely on the others following it. Entries are stored as they are read, so a
// failure at the third leaves the first two already overwritten.
template <int N>
Result<> ReadFloats(const nlohmann::json& v, float* out, const char* what) {
    if (!v.is_array() || v.size() != N) return Expected(what, v);
    for (int i = 0; i < N; ++i) {
        const nlohmann::json& e = v[static_cast<size_t>(i)];
        // Tested here although ReadFloat tests it too, so that the message shows the expected
        // shape and the whole list rather than a single entry.
        if (!e.is_number()) return Expected(what, v);
        if (auto read = ReadFloat(e, out[i]); !read) return read;
    }
    return {};
}
// "[3]": a list entry's place, for WithinField.
inline std::string Entry(size_t i) { return "[" + std::to_string(i) + "]"; }
// A JSON whole number in [lo, hi], or an empty optional-like failure flag.
inline bool ReadWhole(const nlohmann::json& j, long long lo, long long hi, long long& out) {
    // Unsigned comes first because the library's is_number_integer is also true for unsigned
    // values, and one above the signed maximum would wrap if fetched as long long. `hi` must not
    // be negative, since it is compared as unsigned; a `lo` of zero or below needs no test here.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi) || (lo > 0 && u < static_cast<unsigned long long>(lo))) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto x = j.get<long long>();
        if (x < lo || x > hi) return false;
        out = x;
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 and 2e3 count as whole numbers, 2.5 does not. The bounds are tested before the cast,
        // which would be undefined for a double outside long long.
        if (std::floor(d) != d || d < static_cast<double>(lo) || d > static_cast<double>(hi)) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}
template <int N>
bool AllInRange(const float* v, const FieldRange& range) {
    for (int i = 0; i < N; ++i)
        if (!range.Contains(v[i])) return false;
    return true;
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr const char* name = "bool";
    static nlohmann::json Write(const bool& v, const PathContext&) { return v; }
    static Result<> Read(const nlohmann::json& j, bool& v, const PathContext&) {
        // Numbers are refused: 0 and 1 do not stand for false and true.
        if (!j.is_boolean()) return detail::Expected("true or false", j);
        v = j.get<bool>();
        return {};
    }
};

template <>
struct FieldTraits<int> {
    static constexpr const char* name = "int";
    static nlohmann::json Write(const int& v, const PathContext&) { return v; }
    static Result<> Read(const nlohmann::json& j, int& v, const PathContext&) {
        long long x = 0;
        if (!detail::ReadWhole(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), x)) {
            // Separates the two reasons for refusal: 3000000000 and 3e9 are whole but do not fit,
            // so the message asks for a 32-bit whole number, while 2.5 or a string gets "a whole
            // number".
            const bool whole = j.is_number_integer() || (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>());
            return detail::Expected(whole ? "a 32-bit whole number" : "a whole number", j);
        }
        v = static_cast<int>(x);
        return {};
    }
    static bool InRange(const int& v, const FieldRange& range) { return range.Contains(v); }
};

template <class F>
struct FloatTraits {
    static nlohmann::json Write(const F& v, const PathContext&) {
        // JSON has no infinity or NaN. Choosing null here keeps the value in memory the same as
        // its printed text.
        return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
    }
    static Result<> Read(const nlohmann::json& j, F& v, const PathContext&) { return detail::ReadFloat(j, v); }
    static bool InRange(const F& v, const FieldRange& range) { return range.Contains(static_cast<double>(v)); }
};
template <>
struct FieldTraits<float> : FloatTraits<float> {
    static constexpr const char* name = "float";
};
template <>
struct FieldTraits<double> : FloatTraits<double> {
    static constexpr const char* name = "double";
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* name = "string";
    static nlohmann::json Write(const std::string& v, const PathContext&) { return v; }
    static Result<> Read(const nlohmann::json& j, std::string& v, const PathContext&) {
        if (!j.is_string()) return detail::Expected("a string", j);
        v = j.get<std::string>();
        return {};
    }
};

template <>
struct FieldTraits<Vec2> {
    static constexpr const char* name = "vector2";
    // The library makes a braced list an object only when each element is a pair starting with a
    // string; plain numbers therefore give an array.
    static nlohmann::json Write(const Vec2& v, const PathContext&) { return {v.x, v.y}; }
    static Result<> Read(const nlohmann::json& j, Vec2& v, const PathContext&) {
        return detail::ReadFloats<2>(j, &v.x, "[x, y]");
    }
    static bool InRange(const Vec2& v, const FieldRange& range) { return detail::AllInRange<2>(&v.x, range); }
};
template <>
struct FieldTraits<Vec3> {
    static constexpr const char* name = "vector3";
    static nlohmann::json Write(const Vec3& v, const PathContext&) { return {v.x, v.y, v.z}; }
    static Result<> Read(const nlohmann::json& j, Vec3& v, const PathContext&) {
        return detail::ReadFloats<3>(j, &v.x, "[x, y, z]");
    }
    static bool InRange(const Vec3& v, const FieldRange& range) { return detail::AllInRange<3>(&v.x, range); }
};
template <>
struct FieldTraits<Vec4> {
    static constexpr const char* name = "vector4";
    static nlohmann::json Write(const Vec4& v, const PathContext&) { return {v.x, v.y, v.z, v.w}; }
    static Result<> Read(const nlohmann::json& j, Vec4& v, const PathContext&) {
        return detail::ReadFloats<4>(j, &v.x, "[x, y, z, w]");
    }
    static bool InRange(const Vec4& v, const FieldRange& range) { return detail::AllInRange<4>(&v.x, range); }
};
template <>
struct FieldTraits<Quat> {
    static constexpr const char* name = "rotation";
    static nlohmann::json Write(const Quat& q, const PathContext&) {
        const Vec3 e = math::ToEuler(q);
        return {e.x, e.y, e.z};
    }
    static Result<> Read(const nlohmann::json& j, Quat& q, const PathContext&) {
        // The number of entries picks the form: four are a raw quaternion, anything else must pass
        // as three Euler angles.
        if (j.is_array() && j.size() == 4) {
            float f[4];
            if (auto read = detail::ReadFloats<4>(j, f, "[x, y, z, w]"); !read) return read;
            // The length in double: four floats near 3e38 overflow a float's sum of squares.
            const glm::dquat raw(f[3], f[0], f[1], f[2]);
            // The file lists w last, while the constructor above is given it first.
            const double length = glm::length(raw);
            if (length == 0) return Failure("a quaternion [x, y, z, w] must not be all zeros");
            // Dividing by a tiny length would magnify rounding noise into an arbitrary rotation.
            // The negated comparison would also refuse a NaN.
            if (!(length > 1e-6)) return Failure("a quaternion [x, y, z, w] must not be this close to zero");
            // Input need not be of unit length: [0, 0, 0, 2] has length 2 and becomes [0, 0, 0,
            // 1]. q is assigned only after the checks, so a failed read leaves it as it was.
            q = Quat(raw / length);
            return {};
        }
        Vec3 e;
        if (auto read = detail::ReadFloats<3>(j, &e.x, "Euler degrees [x, y, z]"); !read) return read;
        q = math::Euler(e);
        return {};
    }
};
template <>
struct FieldTraits<Color> {
    static constexpr const char* name = "colour";
    static nlohmann::json Write(const Color& c, const PathContext&) { return {c.r, c.g, c.b, c.a}; }
    static Result<> Read(const nlohmann::json& j, Color& c, const PathContext&) {
        // With three entries the alpha is not touched: [1, 0, 0] sets r, g and b and keeps the a
        // that the field already had.
        if (j.is_array() && j.size() == 3) return detail::ReadFloats<3>(j, &c.r, "[r, g, b, a]");
        return detail::ReadFloats<4>(j, &c.r, "[r, g, b, a]");
    }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldTraits<E> {
    static constexpr const char* name = "enum";
    static nlohmann::json Write(const E& v, const PathContext&) {
        const int i = static_cast<int>(v);
        // A value outside the table is written as its number instead of indexing past the names:
        // with three names, 2 gives the third name and 5 gives 5.
        if (EnumNames<E>::names && i >= 0 && i < EnumNames<E>::count) return EnumNames<E>::names[i];
        return i;
    }
    static Result<> Read(const nlohmann::json& j, E& v, const PathContext&) {
        // A string for an enum without names skips this block, fails ReadWhole below and ends at
        // the last failure.
        if (j.is_string() && EnumNames<E>::names) {
            for (int i = 0; i < EnumNames<E>::count; ++i)
                if (j.get<std::string>() == EnumNames<E>::names[i]) {
                    v = static_cast<E>(i);
                    return {};
                }
            std::string names;
            for (int i = 0; i < EnumNames<E>::count; ++i) names += std::string(i ? ", " : "") + EnumNames<E>::names[i];
            return Failure("expected one of " + names + ", got " + detail::Describe(j));
        }
        // With three names the numbers 0 to 2 are accepted, and 3, -1 or 1.5 get the message that
        // states the range. Values that are neither strings nor numbers fall through to "a name".
        long long i = 0;
        if constexpr (EnumNames<E>::count > 0) {
            if (detail::ReadWhole(j, 0, EnumNames<E>::count - 1, i)) {
                v = static_cast<E>(i);
                return {};
            }
            if (j.is_number())
                return Failure("expected a name or a number from 0 to " + std::to_string(EnumNames<E>::count - 1) +
                               ", got " + detail::Describe(j));
        } else if (detail::ReadWhole(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i)) {
            v = static_cast<E>(i);
            return {};
        }
        return detail::Expected("a name", j);
    }
};

// References: an object path, or null.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* name = "reference";
    static const GameObject* OwnerOf(T* p) {
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return p;
        else if constexpr (std::is_same_v<T, Transform>) return &p->gameObject();
        else {
            // T may be an interface that does not derive from Component, so the owner is found by
            // a cast at run time; a T that is not a component gives null.
            const Component* c = dynamic_cast<const Component*>(p);
            return c ? &c->gameObject() : nullptr;
        }
    }
    static nlohmann::json Write(const Ref<T>& r, const PathContext& ctx) {
        // The path names the owning object, not which of its components is meant.
        const GameObject* o = OwnerOf(r.Get());
        return o ? nlohmann::json(ctx.PathOf(o)) : nlohmann::json(nullptr);
    }
    static Result<> Read(const nlohmann::json& j, Ref<T>& r, const PathContext& ctx) {
        if (j.is_null()) {
            r.Reset();
            return {};
        }
        if (!j.is_string()) return detail::Expected("an object path or null", j);
        // The lookup happens during the read, so the target must already be findable through ctx.
        // If it is not, r keeps its old target.
        GameObject* o = ctx.FindObject(j.get<std::string>());
        if (!o) return Failure("no object at path \"" + j.get<std::string>() + "\"");
        if constexpr (std::is_same_v<T, GameObject>) {
            r = Ref<T>(o);
        } else if constexpr (std::is_same_v<T, Transform>) {
            r = Ref<T>(&o->transform());
        } else {
            // Takes the first live match on the object, so a reference to the second of two
            // components of the same type reads back as the first.
            T* c = o->GetComponent<T>();
            if (!c) return Failure("\"" + j.get<std::string>() + "\" has no " + FieldTypeName<T>());
            r = Ref<T>(c);
        }
        return {};
    }
};

template <>
struct FieldTraits<ObjectTemplate> {
    static constexpr const char* name = "template";
    static nlohmann::json Write(const ObjectTemplate& t, const PathContext& ctx) {
        // The scene object is tested before the name because Read fills in both for an object
        // reference; the other order would write it as a template name and lose the path.
        if (t.sceneObject) return {{"object", ctx.PathOf(t.sceneObject.Get())}};
        if (!t.name.empty()) return t.name;
        return nullptr;
    }
    static Result<> Read(const nlohmann::json& j, ObjectTemplate& t, const PathContext& ctx) {
        // Cleared before anything is checked, so null means an empty template, and a failed read
        // leaves the field empty rather than unchanged.
        t = ObjectTemplate{};
        if (j.is_null()) return {};
        if (j.is_string()) {
            Result<ObjectTemplate> loaded = ctx.LoadTemplate(j.get<std::string>());
            // The template file's own failure (its name, its line) is what went wrong with this field.
            if (!loaded) return Failure(loaded.Message());
            t = std::move(loaded).Value();
            return {};
        }
        // Exactly one key is allowed: {"object": "a", "layer": 1} is refused, not read with the
        // extra key ignored.
        if (j.is_object() && j.size() == 1 && j.contains("object") && j["object"].is_string()) {
            GameObject* o = ctx.FindObject(j["object"].get<std::string>());
            if (!o) return Failure("no object at path \"" + j["object"].get<std::string>() + "\"");
            t.sceneObject = Ref<GameObject>(o);
            t.name = o->name;
            return {};
        }
        return detail::Expected("a template name or {\"object\": path}", j);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr const char* name = "list";
    static nlohmann::json Write(const std::vector<T>& v, const PathContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& e : v) a.push_back(FieldTraits<T>::Write(e, ctx));
        return a;
    }
    static Result<> Read(const nlohmann::json& j, std::vector<T>& v, const PathContext& ctx) {
        if (!j.is_array()) return detail::Expected("a list", j);
        // Entries are read into a separate list that replaces v only when all have succeeded, so a
        // bad entry leaves the old list whole. Each entry starts as a default T, not as the old
        // value at its place.
        std::vector<T> out(j.size());
        // Stops at the first bad entry and adds its place, such as "[3]", to the failure; a list
        // within a list adds one place per level.
        for (size_t i = 0; i < j.size(); ++i)
            if (auto read = FieldTraits<T>::Read(j[i], out[i], ctx); !read) return std::move(read).WithinField(detail::Entry(i));
        v = std::move(out);
        return {};
    }
    // Exists only when the element type has an InRange, so a list of strings has none while a list
    // of lists of floats does. An empty list is in range.
    static bool InRange(const std::vector<T>& v, const FieldRange& range)
        requires requires(const T& e) { FieldTraits<T>::InRange(e, range); }
    {
        for (const T& e : v)
            if (!FieldTraits<T>::InRange(e, range)) return false;
        return true;
    }
};

template <class T>
constexpr auto InRangeFor() -> bool (*)(const void*, const FieldRange&) {
    // The test is made at compile time. Types without an InRange, such as strings and rotations,
    // get a null pointer, which users of the codec must check for before calling.
    if constexpr (requires(const T& v, const FieldRange& r) { FieldTraits<T>::InRange(v, r); })
        return [](const void* f, const FieldRange& r) { return FieldTraits<T>::InRange(*static_cast<const T*>(f), r); };
    else
        return nullptr;
}

template <class T>
const FieldCodec& CodecFor() {
    // One codec per type, built on the first call and kept until the program ends, so the returned
    // reference can be stored. The functions cast the pointer without a check: it must point to a
    // real T, and to one that may be changed when reading.
    static const FieldCodec codec{
        FieldTraits<T>::name,
        [](const void* f, const PathContext& ctx) { return FieldTraits<T>::Write(*static_cast<const T*>(f), ctx); },
        [](const nlohmann::json& j, void* f, const PathContext& ctx) {
            return FieldTraits<T>::Read(j, *static_cast<T*>(f), ctx);
        },
        InRangeFor<T>()};
    return codec;
}

}  // namespace lf
