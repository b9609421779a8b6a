#pragma once
// A line through a few points, drawn as a ribbon that faces the camera, its width going from
// startWidth at the first point to endWidth at the last. The points live in a fixed buffer:
// changing them every frame allocates nothing. With useWorldSpace off the points are in the
// renderer's own object space and follow its transform.
#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

// The point buffer of a line, kept whole so a scene or a dump names the points as one list.
struct LinePoints {
    static constexpr int kCapacity = 64;
    std::array<Vec3, kCapacity> points{};
    int count = 0;
};

class LineRenderer : public Component {
    LF_COMPONENT(LineRenderer, Component)
public:
    static constexpr int kMaxPositions = LinePoints::kCapacity;

    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color color{1, 1, 1, 1};
    // A darker edge drawn under the line, `outlineWidth` wider in all, so a bright line reads on
    // a bright floor too; an alpha of 0 draws none.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;

    // Keeps the leading points when reduced; points added by growing start at the origin.
    // Counts are clamped to [0, kMaxPositions] (a larger count is logged once).
    void SetPositionCount(int count);
    int PositionCount() const { return points_.count; }
    // An index outside [0, PositionCount()) is ignored (logged once).
    void SetPosition(int index, const Vec3& position);
    // The point as stored (world or local); the origin outside [0, PositionCount()).
    Vec3 GetPosition(int index) const;
    // The point in world space whichever space the line keeps it in.
    Vec3 WorldPosition(int index) const;
    // The width at a fraction t in [0, 1] along the points.
    float WidthAt(float t) const { return startWidth + (endWidth - startWidth) * math::Clamp01(t); }

    void Reflect(Reflector& r) override;

private:
    void WarnOnce(const char* what, int value);

    LinePoints points_;
    bool warned_ = false;
};

}  // namespace lf
