/*
 * Keeps a line's points for the component system and hands them out as stored or in world space.
 * Saving and loading treat the whole buffer as one JSON list whose length becomes the count, while
 * the setters guard the same buffer at run time. Slots at or past the count can hold stale points,
 * so the count decides what is readable.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/field_traits.h"
#include "platform/core/log.h"

namespace lf {

template <>
struct FieldTraits<LinePoints> {
    static constexpr const char* name = "points";
    static nlohmann::json Write(const LinePoints& p, const PathContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < p.count; ++i) a.push_back(FieldTraits<Vec3>::Write(p.points[static_cast<size_t>(i)], ctx));
        return a;
    }
    static Result<> Read(const nlohmann::json& j, LinePoints& p, const PathContext& ctx) {
        if (!j.is_array()) return detail::Expected("a list of [x, y, z]", j);
        if (j.size() > static_cast<size_t>(LinePoints::kCapacity))
            return Failure("at most " + std::to_string(LinePoints::kCapacity) + " points, got " + std::to_string(j.size()));
        // Parsing fills a local buffer and copies it over only on success, so a bad entry leaves
        // the caller's points as they were. The size check above has to come first, because the
        // loop indexes a fixed array.
        LinePoints out;
        for (size_t i = 0; i < j.size(); ++i)
            if (auto read = FieldTraits<Vec3>::Read(j[i], out.points[i], ctx); !read)
                return std::move(read).WithinField(detail::Entry(i));
        out.count = static_cast<int>(j.size());
        p = out;
        return {};
    }
};

LF_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("useWorldSpace", useWorldSpace);
    r.Field("startWidth", startWidth, FieldRange::AtLeast(0));
    r.Field("endWidth", endWidth, FieldRange::AtLeast(0));
    r.Field("color", color);
    r.Field("outlineColor", outlineColor);
    r.Field("outlineWidth", outlineWidth, FieldRange::AtLeast(0));
    r.Field("positions", points_);
}

void LineRenderer::WarnOnce(const char* what, int value) {
    // One flag serves both messages: once a bad count has been logged, a bad index on the same
    // component stays silent.
    if (warned_) return;
    warned_ = true;
    Log::Warning("LineRenderer on \"" + gameObject().name + "\": " + what + " " + std::to_string(value) +
                 " is out of range (capacity " + std::to_string(kMaxPositions) + ")");
}

void LineRenderer::SetPositionCount(int count) {
    if (count > kMaxPositions) {
        WarnOnce("position count", count);
        count = kMaxPositions;
    }
    if (count < 0) count = 0;
    // Shrinking leaves old points in the buffer, so growing must clear them: going from 5 points
    // to 2 and then to 4 resets slots 2 and 3.
    for (int i = points_.count; i < count; ++i) points_.points[static_cast<size_t>(i)] = Vec3(0);
    points_.count = count;
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= points_.count) {
        WarnOnce("position index", index);
        return;
    }
    points_.points[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= points_.count) return Vec3(0);
    return points_.points[static_cast<size_t>(index)];
}

Vec3 LineRenderer::WorldPosition(int index) const {
    const Vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace lf
