/*
 * Keeps the layer names, where a name's position is its layer index and its bit in a mask. The
 * free functions look names up in LayerTable::Current(), so their answers depend on which world is
 * running.
 */
#include "platform/core/layers.h"

#include <nlohmann/json.hpp>

#include "platform/core/world.h"

namespace lf {

LayerTable::LayerTable() : names_{"Default"} {}

Result<> LayerTable::Load(const nlohmann::json& doc, std::string_view source) {
    const std::string file(source);
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array())
        return Failure(file, "", "", "expected an object with a \"layers\" array");
    std::vector<std::string> names;
    for (const auto& n : doc["layers"]) {
        if (!n.is_string()) return Failure(file, "", "layers", "every entry must be a name");
        names.push_back(n.get<std::string>());
    }
    // The cap matches MaskOf, which shifts 1 by the index within an int: index 31 is the last bit.
    if (names.empty() || names.size() > 32) return Failure(file, "", "layers", "between 1 and 32 names expected");
    // Replaced only after every entry has passed, which keeps the old table on failure.
    names_ = std::move(names);
    return {};
}

int LayerTable::IndexOf(std::string_view name) const {
    // With duplicate names the lowest index wins.
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& LayerTable::NameOf(int index) const {
    static const std::string empty;
    return index >= 0 && index < Count() ? names_[static_cast<size_t>(index)] : empty;
}

const LayerTable& LayerTable::Current() {
    static const LayerTable builtIn;
    const World* w = World::Current();
    return w ? w->Layers() : builtIn;
}

int LayerMaskOf(std::initializer_list<std::string_view> names) {
    int mask = 0;
    // Names at indices 0 and 3 give 1 | 8 = 9.
    for (auto n : names) mask |= LayerTable::Current().MaskOf(n);
    return mask;
}

int NameToLayer(std::string_view name) { return LayerTable::Current().IndexOf(name); }

}  // namespace lf
