/*
 * Keeps the layer table as one 32-bit row per layer, where bit b of row a says that a and b
 * collide, and fills it from a project's JSON. SetCollides writes a pair into both rows, which
 * lets Collides and CollisionMask answer from a single row. Load builds a separate table and takes
 * it over only once the whole document has been read.
 */
#include "platform/physics/layer_matrix.h"

#include <nlohmann/json.hpp>

#include "platform/core/layers.h"

namespace lf {

namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMatrix::kLayerCount; }
}  // namespace

LayerMatrix::LayerMatrix() { masks_.fill(0xFFFFFFFFu); }

bool LayerMatrix::Collides(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

// Both rows change, so the table stays symmetric: clearing the pair (2, 5) drops bit 5 of row 2
// and bit 2 of row 5. With a equal to b the second write just repeats the first. An invalid layer
// on either side changes nothing.
void LayerMatrix::SetCollides(int a, int b, bool collides) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto set = [&](int row, int col) {
        std::uint32_t& m = masks_[static_cast<size_t>(row)];
        if (collides)
            m |= 1u << col;
        else
            m &= ~(1u << col);
    };
    set(a, b);
    set(b, a);
}

std::uint32_t LayerMatrix::CollisionMask(int layer) const {
    return ValidLayer(layer) ? masks_[static_cast<size_t>(layer)] : 0u;
}

Result<> LayerMatrix::Load(const nlohmann::json& project, const LayerTable& layers, std::string_view source) {
    const std::string file(source);
    if (!project.is_object()) return Failure(file, "", "", "the project file is not a JSON object");
    // Starts with all pairs colliding, so a pair ignored by an earlier Load collides again unless
    // this document lists it too.
    LayerMatrix loaded;
    if (auto it = project.find("physics"); it != project.end()) {
        if (!it->is_object()) return Failure(file, "", "physics", "must be an object");
        if (auto ig = it->find("ignore"); ig != it->end()) {
            if (!ig->is_array()) return Failure(file, "", "physics.ignore", "must be an array of layer pairs");
            for (size_t i = 0; i < ig->size(); ++i) {
                const auto& pair = (*ig)[i];
                const std::string field = "physics.ignore[" + std::to_string(i) + "]";
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                    return Failure(file, "", field, "must be a pair of layer names");
                const int a = layers.IndexOf(pair[0].get<std::string>());
                const int b = layers.IndexOf(pair[1].get<std::string>());
                if (a < 0) return Failure(file, "", field, "unknown layer \"" + pair[0].get<std::string>() + "\"");
                if (b < 0) return Failure(file, "", field, "unknown layer \"" + pair[1].get<std::string>() + "\"");
                loaded.SetCollides(a, b, false);
            }
        }
    }
    *this = std::move(loaded);
    return {};
}

}  // namespace lf
