#pragma once
// A flat-coloured surface: a value that components keep in fields and scenes write as
// {"name": "Dead", "color": [r, g, b, a]} (both keys optional). Alpha below 1 draws see-through.
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/math.h"

namespace lf {

struct Material {
    std::string name;
    Color color{0.8f, 0.8f, 0.8f, 1};
    bool operator==(const Material&) const = default;
};

template <>
struct FieldTraits<Material> {
    static constexpr const char* name = "material";
    static nlohmann::json Write(const Material& m, const PathContext& ctx) {
        return {{"name", m.name}, {"color", FieldTraits<Color>::Write(m.color, ctx)}};
    }
    static Result<> Read(const nlohmann::json& j, Material& m, const PathContext& ctx) {
        if (!j.is_object()) return detail::Expected("a material {\"name\", \"color\"}", j);
        Material out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "name") {
                if (auto read = FieldTraits<std::string>::Read(it.value(), out.name, ctx); !read)
                    return std::move(read).WithinField("name");
            } else if (it.key() == "color") {
                if (auto read = FieldTraits<Color>::Read(it.value(), out.color, ctx); !read)
                    return std::move(read).WithinField("color");
            } else {
                return Failure("unknown material key \"" + it.key() + "\" (known: name, color)");
            }
        }
        m = std::move(out);
        return {};
    }
};

}  // namespace lf
