#pragma once
// Which layers collide with which: a symmetric 32 x 32 table read from the project file's
// "physics" section (assets/project.json); the layer names are the core's LayerTable.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/result.h"

namespace lf {

class LayerTable;

class LayerMatrix {
public:
    static constexpr int kLayerCount = 32;

    LayerMatrix();  // every layer collides with every layer

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collides);
    // Bit b is set when layer `layer` collides with layer b.
    std::uint32_t CollisionMask(int layer) const;

    // Reads {"physics": {"ignore": [["A", "B"], ...]}} with the names of `layers`. A missing
    // "physics" section leaves every pair colliding. A failure names `source` and the entry;
    // a bad document changes nothing.
    Result<> Load(const nlohmann::json& project, const LayerTable& layers, std::string_view source);

private:
    std::array<std::uint32_t, kLayerCount> masks_;
};

}  // namespace lf
