#pragma once
// Which layers collide with which: a symmetric 32 x 32 table read from the project file
// (assets/project.json, "layers" for the names and "physics" for the table).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lf {

class LayerMatrix {
public:
    static constexpr int kLayerCount = 32;

    LayerMatrix();  // every layer collides with every layer

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collides);
    // Bit b is set when layer `layer` collides with layer b.
    std::uint32_t CollisionMask(int layer) const;

    // Layer names by index; an unnamed layer reads as "".
    int NameToLayer(std::string_view name) const;  // -1 when unknown
    const std::string& LayerToName(int layer) const;
    // Mask of the named layers; unknown names are skipped.
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    // Reads {"layers": [...], "physics": {"ignore": [["A", "B"], ...]}}. A missing "physics"
    // section leaves every pair colliding. Returns "" or what was wrong, naming `source`.
    std::string Load(const nlohmann::json& project, std::string_view source);
    // Reads a project file from disk; returns "" or the problem.
    std::string LoadFile(const std::string& path);

private:
    std::array<std::uint32_t, kLayerCount> masks_;
    std::vector<std::string> names_;
};

}  // namespace lf
