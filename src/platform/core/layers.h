#pragma once
// Layer names by index, from assets/project.json ("layers": [...], at most 32).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace lf {

class LayerTable {
public:
    LayerTable();  // the built-in "Default" layer only
    // Reads the "layers" list of a project document; `source` is the failure's file. A failure
    // leaves the table as it was.
    Result<> Load(const nlohmann::json& project, std::string_view source);
    int IndexOf(std::string_view name) const;  // -1 when unknown
    const std::string& NameOf(int index) const;
    int MaskOf(std::string_view name) const { const int i = IndexOf(name); return i < 0 ? 0 : 1 << i; }
    int Count() const { return static_cast<int>(names_.size()); }

    // The table of the running world; the built-in one when no world runs.
    static const LayerTable& Current();

private:
    std::vector<std::string> names_;
};

// A mask of the named layers; unknown names add nothing.
int LayerMaskOf(std::initializer_list<std::string_view> names);
int NameToLayer(std::string_view name);

}  // namespace lf
