#pragma once
// A set of layers for queries, written in scenes as a list of layer names
// (["Grabable", "Ragdoll"]) and read back the same way. An unknown name is an error.
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/layers.h"

namespace lf {

struct LayerMask {
    int value = 0;

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
};

template <>
struct FieldTraits<LayerMask> {
    static constexpr const char* name = "layer mask";
    static nlohmann::json Write(const LayerMask& m, const PathContext&) {
        nlohmann::json names = nlohmann::json::array();
        const LayerTable& layers = LayerTable::Current();
        for (int i = 0; i < layers.Count(); ++i)
            if (m.Contains(i)) names.push_back(layers.NameOf(i));
        return names;
    }
    static Result<> Read(const nlohmann::json& j, LayerMask& m, const PathContext&) {
        if (!j.is_array()) return detail::Expected("a list of layer names", j);
        const LayerTable& layers = LayerTable::Current();
        int value = 0;
        for (const nlohmann::json& e : j) {
            if (!e.is_string()) return detail::Expected("a list of layer names", j);
            const int index = layers.IndexOf(e.get<std::string>());
            if (index < 0) return Failure("unknown layer \"" + e.get<std::string>() + "\"");
            value |= 1 << index;
        }
        m.value = value;
        return {};
    }
};

}  // namespace lf
