/*
 * Turns a shape and a size into triangle lists, one part per material slot. GenerateMesh cleans
 * the size, opens the parts in slot order and passes them to a shape builder. Faceted shapes emit
 * separate triangles with their own normals, while round ones describe a profile that Revolve
 * sweeps into rings sharing smooth vertices. Each route tests its winding against an outward
 * direction, so corner order in the tables matters little. A reference to a part lasts only until
 * the next part is added, so a part must be finished first or be the last one opened.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/mesh_data.h"

namespace lf {
namespace {

constexpr float kTau = 6.28318530718f;

// Round shapes thinner than this (a fighter's limbs and eyes, a few pixels across on a phone)
// take fewer segments: every triangle costs vertex and setup work twice a frame (the shadow and
// the screen), and at that size the extra sides are not seen.
constexpr float kThinRadius = 0.1f;

// Height plays no role, so a tall narrow limb counts as thin. A size of (0.15, 1, 0.3) has a
// smaller half-width of 0.075 and is thin; one of (0.4, 1, 0.4) has 0.2 and is not.
bool IsThin(const Vec3& size) { return std::min(size.x, size.z) * 0.5f < kThinRadius; }

// Appends to a part it does not own. Several builders may work on one part in turn, since they
// keep no state beyond the reference and read the current vertex count when they need it.
class PartBuilder {
public:
    explicit PartBuilder(MeshPart& part) : part_(part) {}

    // Returns the new vertex's index. A zero normal, as from a triangle without area, becomes
    // straight up instead of dividing by zero. Indices are 16 bits, so a part must stay within
    // 65536 vertices; the largest built here has 130.
    std::uint16_t Vertex(const Vec3& p, const Vec3& n) {
        part_.vertices.push_back({p, glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0)});
        return static_cast<std::uint16_t>(part_.vertices.size() - 1);
    }
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        part_.indices.insert(part_.indices.end(), {a, b, c});
    }
    // A flat-shaded triangle with its own vertices, wound outward whatever order it was given in
    // (`outward` is any direction on the outside).
    void FlatTriangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward) {
        Vec3 n = glm::cross(b - a, c - a);
        // Swapping two corners reverses the cross product, so the normal is negated along with it.
        // Only the sign of the dot product counts, so `outward` needs neither unit length nor
        // precision.
        if (glm::dot(n, outward) < 0) {
            std::swap(b, c);
            n = -n;
        }
        // C++ leaves the order in which these arguments are evaluated open, so the vertices may be
        // stored in any order. The triangle is still right, because each returned index lands in
        // its own corner's place.
        Triangle(Vertex(a, n), Vertex(b, n), Vertex(c, n));
    }
    // The corners must run around the edge of the quad, since it is split along the diagonal from
    // a to c. Each half gets its own normal, at a cost of six vertices.
    void FlatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward) {
        FlatTriangle(a, b, c, outward);
        FlatTriangle(a, c, d, outward);
    }
    // A grid of rings (rows of `around` + 1 vertices) joined into a smooth surface; vertex normals
    // come from `normals`. Rows go from bottom to top.
    void Rings(const std::vector<Vec3>& points, const std::vector<Vec3>& normals, int rows, int around) {
        // Indices are offset by what the part already holds, so rings can be added to a part that
        // is not empty.
        const auto base = static_cast<std::uint16_t>(part_.vertices.size());
        for (size_t i = 0; i < points.size(); ++i) Vertex(points[i], normals[i]);
        for (int r = 0; r + 1 < rows; ++r)
            for (int s = 0; s < around; ++s) {
                // Each row ends with a repeat of its first vertex, so the last cell needs no
                // wrap-around. With 12 segments a row has 13 vertices: for r = 1 and s = 2, i0 is
                // base + 15 and j0, directly above it, is base + 28.
                const auto i0 = static_cast<std::uint16_t>(base + r * (around + 1) + s);
                const auto i1 = static_cast<std::uint16_t>(i0 + 1);
                const auto j0 = static_cast<std::uint16_t>(i0 + around + 1);
                const auto j1 = static_cast<std::uint16_t>(j0 + 1);
                // Going around is +angle from +X towards +Z; with rows rising that winds outward.
                AddOutward(i0, j0, i1);
                AddOutward(i1, j0, j1);
            }
    }

private:
    void AddOutward(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const Vec3& pa = part_.vertices[a].position;
        const Vec3 n = glm::cross(part_.vertices[b].position - pa, part_.vertices[c].position - pa);
        // The sum of the three vertex normals stands for the outside, so all three vertices must
        // be in the part already. At a pole one side of a cell shrinks to a point, and its sliver
        // triangle is still emitted.
        const Vec3 out = part_.vertices[a].normal + part_.vertices[b].normal + part_.vertices[c].normal;
        if (glm::dot(n, out) < 0) Triangle(a, c, b);
        else Triangle(a, b, c);
    }
    MeshPart& part_;
};

// A surface of revolution about Y: `profile` holds (radius, height, normal radial, normal y)
// from bottom to top; radii scale by the size's x and z halves.
void Revolve(MeshPart& part, const std::vector<Vec4>& profile, int around, float rx, float rz) {
    std::vector<Vec3> points, normals;
    // The loop includes s = around, which writes the seam vertex twice as Rings expects.
    for (const Vec4& p : profile)
        for (int s = 0; s <= around; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(around);
            const float c = std::cos(a), sn = std::sin(a);
            points.push_back({c * p.x * rx, p.y, sn * p.x * rz});
            // Stretching a surface along an axis shrinks its normal along that axis, hence the
            // division by the radii. With rx = 2 and rz = 1 the normals lean towards Z, the
            // flatter side. The floor of 1e-4 prevents division by zero, and Vertex restores unit
            // length.
            normals.push_back({c * p.z / std::max(rx, 1e-4f), p.w, sn * p.z / std::max(rz, 1e-4f)});
        }
    PartBuilder(part).Rings(points, normals, static_cast<int>(profile.size()), around);
}

// A flat disc at height y facing up (+1) or down (-1).
void Disc(MeshPart& part, float y, float rx, float rz, int around, float facing) {
    PartBuilder b(part);
    const Vec3 n{0, facing, 0};
    const auto centre = b.Vertex({0, y, 0}, n);
    const auto first = static_cast<std::uint16_t>(part.vertices.size());
    for (int s = 0; s < around; ++s) {
        const float a = kTau * static_cast<float>(s) / static_cast<float>(around);
        b.Vertex({std::cos(a) * rx, y, std::sin(a) * rz}, n);
    }
    for (int s = 0; s < around; ++s) {
        const auto i = static_cast<std::uint16_t>(first + s);
        // The rim has no repeated seam vertex, so the last triangle wraps to the first one. One
        // normal fits the whole disc, so sharing is harmless.
        const auto j = static_cast<std::uint16_t>(first + (s + 1) % around);
        // Angles run from +X towards +Z, which makes centre, i, j wind downwards. A disc facing
        // down keeps that order and one facing up takes j before i.
        const Vec3 cr = glm::cross(part.vertices[i].position - part.vertices[centre].position,
                                   part.vertices[j].position - part.vertices[centre].position);
        if (cr.y * facing > 0) b.Triangle(centre, i, j);
        else b.Triangle(centre, j, i);
    }
}

void Box(MeshPart& part, const Vec3& size) {
    PartBuilder b(part);
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // The other two axes follow in cyclic order, so the corners below wind outward on the
            // positive side. On the negative side they come out reversed and FlatTriangle swaps
            // them.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 n(0);
            n[axis] = sign;
            Vec3 c[4];
            const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                c[k][axis] = sign * h[axis];
                c[k][u] = us[k] * h[u];
                c[k][v] = vs[k] * h[v];
            }
            b.FlatQuad(c[0], c[1], c[2], c[3], n);
        }
}

void Sphere(MeshPart& part, const Vec3& size, int rows, int around) {
    std::vector<Vec4> profile;
    for (int r = 0; r <= rows; ++r) {
        const float t = -kTau / 4 + kTau / 2 * static_cast<float>(r) / static_cast<float>(rows);
        // Radius is a fraction that Revolve scales, but height is already absolute. The normal's y
        // is divided by the half-height here, as Revolve divides x and z by theirs, which together
        // give an ellipsoid's normal. With 4 rows the rings sit at -90, -45, 0, 45 and 90 degrees.
        profile.push_back({std::cos(t), std::sin(t) * size.y * 0.5f, std::cos(t), std::sin(t) / std::max(size.y * 0.5f, 1e-4f)});
    }
    Revolve(part, profile, around, size.x * 0.5f, size.z * 0.5f);
}

void Capsule(MeshPart& part, const Vec3& size) {
    const float r = std::min(size.x, size.z) * 0.5f;
    // Half the length of the straight middle. A size of (1, 2, 1) gives r = 0.5 and half = 0.5, so
    // the caps reach from -1 to 1. When the height is no more than the narrower width this is 0
    // and the caps meet as a ball.
    const float half = std::max(size.y * 0.5f - r, 0.0f);
    std::vector<Vec4> profile;
    const bool thin = IsThin(size);
    const int cap = thin ? 3 : 4;
    for (int i = 0; i <= cap; ++i) {  // lower cap, pole to equator
        const float t = -kTau / 4 + kTau / 4 * static_cast<float>(i) / static_cast<float>(cap);
        // The radial normal is multiplied by r because Revolve divides it by the half-width. With
        // equal x and z the two cancel and leave (cos t, sin t), the normal of a true sphere.
        profile.push_back({std::cos(t), -half + std::sin(t) * r, std::cos(t) * r, std::sin(t)});
    }
    // The equator is added a second time at +half. The band between the two equator rings is the
    // capsule's straight side, so no separate cylinder is needed.
    for (int i = 0; i <= cap; ++i) {  // upper cap, equator to pole
        const float t = kTau / 4 * static_cast<float>(i) / static_cast<float>(cap);
        profile.push_back({std::cos(t), half + std::sin(t) * r, std::cos(t) * r, std::sin(t)});
    }
    Revolve(part, profile, thin ? 8 : 12, size.x * 0.5f, size.z * 0.5f);
}

void Cylinder(MeshPart& part, const Vec3& size, int around) {
    const float h = size.y * 0.5f;
    const float rx = size.x * 0.5f, rz = size.z * 0.5f;
    PartBuilder b(part);
    for (int s = 0; s < around; ++s) {  // flat sides, the low-poly look
        const float a0 = kTau * static_cast<float>(s) / static_cast<float>(around);
        const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(around);
        const Vec3 p0{std::cos(a0) * rx, -h, std::sin(a0) * rz}, p1{std::cos(a1) * rx, -h, std::sin(a1) * rz};
        // The direction at the middle of the segment. It ignores the ellipse's stretch, which is
        // fine for choosing a side of the face.
        const Vec3 out{std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)};
        b.FlatQuad(p0, p1, p1 + Vec3(0, 2 * h, 0), p0 + Vec3(0, 2 * h, 0), out);
    }
    Disc(part, h, rx, rz, around, 1);
    Disc(part, -h, rx, rz, around, -1);
}

void Cone(MeshPart& part, const Vec3& size, int around) {
    PartBuilder b(part);
    const float h = size.y * 0.5f;
    for (int s = 0; s < around; ++s) {
        const float a0 = kTau * static_cast<float>(s) / static_cast<float>(around);
        const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(around);
        const Vec3 p0{std::cos(a0) * size.x * 0.5f, -h, std::sin(a0) * size.z * 0.5f};
        const Vec3 p1{std::cos(a1) * size.x * 0.5f, -h, std::sin(a1) * size.z * 0.5f};
        // The sides face outwards and upwards, so a hint with both parts positive picks the right
        // winding at any proportion. Each side has its own tip vertex, which keeps the facets
        // flat.
        b.FlatTriangle(p0, p1, {0, h, 0}, Vec3(std::cos((a0 + a1) / 2), 0.3f, std::sin((a0 + a1) / 2)));
    }
    Disc(part, -h, size.x * 0.5f, size.z * 0.5f, around, -1);
}

// A cut gem: a six-sided table on a crown, a girdle, and a pointed pavilion, every face flat.
void Gem(MeshPart& part, const Vec3& size) {
    PartBuilder b(part);
    constexpr int kSides = 6;
    const Vec3 s = size * 0.5f;
    // Heights are fractions of the half-height: for size.y = 2 the table lies at 0.55, the girdle
    // at 0.15 and the tip at -1.
    const float tableY = 0.55f * s.y, girdleY = 0.15f * s.y, tipY = -s.y;
    auto ring = [&](int i, float r, float y, float turn) {
        const float a = kTau * (static_cast<float>(i) + turn) / kSides;
        return Vec3{std::cos(a) * r * s.x, y, std::sin(a) * r * s.z};
    };
    const Vec3 top{0, tableY, 0}, tip{0, tipY, 0};
    for (int i = 0; i < kSides; ++i) {
        // The table is turned half a step against the girdle. For i = 0 its corners are at 30 and
        // 90 degrees and the girdle's at 0 and 60, so the crown closes with two alternating
        // triangles per side.
        const Vec3 t0 = ring(i, 0.55f, tableY, 0.5f), t1 = ring(i + 1, 0.55f, tableY, 0.5f);
        const Vec3 g0 = ring(i, 1, girdleY, 0), g1 = ring(i + 1, 1, girdleY, 0);
        const Vec3 mid = (g0 + g1) * 0.5f;
        b.FlatTriangle(top, t0, t1, {0, 1, 0});
        b.FlatTriangle(t0, g1, t1, mid + Vec3(0, 0.5f, 0));
        b.FlatTriangle(t0, g0, g1, mid + Vec3(0, 0.2f, 0));
        b.FlatTriangle(g0, tip, g1, mid + Vec3(0, -0.5f, 0));
    }
}

// A jittered icosahedron: a low-poly rock whose bumps are the same every run.
void Rock(MeshPart& part, const Vec3& size) {
    const float t = (1 + std::sqrt(5.0f)) / 2;
    Vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int f[20][3] = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 12; ++i) {
        // The bump depends only on the corner's index and stays between 0.7 and 1. It moves the
        // shared corner before any face is built, so neighbouring faces still meet without cracks.
        const float bump = 0.85f + 0.15f * std::sin(static_cast<float>(i) * 2.7f + 0.4f);
        v[i] = glm::normalize(v[i]) * bump;
        lo = glm::min(lo, v[i]);
        hi = glm::max(hi, v[i]);
    }
    // Maps the bumpy shape's own box onto the requested one: lo goes to -size / 2 and hi to +size
    // / 2 on each axis.
    for (Vec3& p : v) p = (p - (lo + hi) * 0.5f) / (hi - lo) * size;  // the bumps, filling the size
    PartBuilder b(part);
    for (const auto& tri : f) {
        // The rock surrounds the origin, so a face's centre also serves as its outward direction.
        const Vec3 c = (v[tri[0]] + v[tri[1]] + v[tri[2]]) / 3.0f;
        b.FlatTriangle(v[tri[0]], v[tri[1]], v[tri[2]], c);
    }
}

// A floating slab: the flat top (part 0), then (part 1) upright sides for the rim and an
// underside that leans inwards, as an island hanging in the void.
void Platform(MeshData& mesh, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    const float inset = std::min(h.x, h.z) * 0.15f;
    // The rim is 0.5 deep but at most 40% of the height, which leaves room for the underside. For
    // size (10, 2, 6) it ends at y = 0.5, and the inset is 0.45; for a height of 1 it ends at 0.1.
    const float rimY = h.y - std::min(0.5f, size.y * 0.4f);
    // The top has to be complete before the next emplace_back, which may move the parts and leave
    // this builder's reference dangling.
    PartBuilder top(mesh.parts.emplace_back());
    top.FlatQuad({-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 1, 0});
    PartBuilder sides(mesh.parts.emplace_back());
    const Vec2 corner[4] = {{-h.x, -h.z}, {h.x, -h.z}, {h.x, h.z}, {-h.x, h.z}};
    Vec3 t[4], r[4], b[4];
    for (int i = 0; i < 4; ++i) {
        t[i] = {corner[i].x, h.y, corner[i].y};
        r[i] = {corner[i].x, rimY, corner[i].y};
        // The sign pulls each corner towards the centre on both axes, whichever quadrant it is in.
        b[i] = {corner[i].x - glm::sign(corner[i].x) * inset, -h.y, corner[i].y - glm::sign(corner[i].y) * inset};
    }
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const Vec3 out{(corner[i].x + corner[j].x) * 0.5f, 0, (corner[i].y + corner[j].y) * 0.5f};
        sides.FlatQuad(t[i], t[j], r[j], r[i], out);
        sides.FlatQuad(r[i], r[j], b[j], b[i], out);
    }
    sides.FlatQuad(b[0], b[1], b[2], b[3], {0, -1, 0});
}

}  // namespace

MeshData GenerateMesh(MeshKind kind, const Vec3& rawSize) {
    // Negative sizes count as their absolute value and zero becomes 0.001, so (-2, 0, 1) is built
    // as (2, 0.001, 1). The builders rely on this to avoid faces without area and divisions by
    // zero.
    const Vec3 size = glm::max(glm::abs(rawSize), Vec3(1e-3f));
    MeshData mesh;
    switch (kind) {
    case MeshKind::Box: Box(mesh.parts.emplace_back(), size); break;
    case MeshKind::Sphere:
        // A thin sphere takes 64 triangles instead of 192.
        Sphere(mesh.parts.emplace_back(), size, IsThin(size) ? 4 : 8, IsThin(size) ? 8 : 12);
        break;
    case MeshKind::Capsule: Capsule(mesh.parts.emplace_back(), size); break;
    case MeshKind::Cylinder: Cylinder(mesh.parts.emplace_back(), size, 16); break;
    case MeshKind::Plane: {
        PartBuilder b(mesh.parts.emplace_back());
        // The plane ignores size.y.
        const float x = size.x * 0.5f, z = size.z * 0.5f;
        b.FlatQuad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, 1, 0});
        break;
    }
    case MeshKind::Gem: Gem(mesh.parts.emplace_back(), size); break;
    case MeshKind::Bomb: {
        // Shell (slot 0), then the fuse's cap and cord (slot 1).
        Sphere(mesh.parts.emplace_back(), size * 0.85f, 8, 12);
        MeshPart& fuse = mesh.parts.emplace_back();
        // Cap and cord are built apart because Cylinder centres its result on the origin and each
        // needs its own lift. For a height of 1 the shell ends at 0.425, the cap spans 0.38 to 0.5
        // and the cord 0.47 to 0.65, so they overlap without gaps.
        MeshPart cap;
        Cylinder(cap, {size.x * 0.3f, size.y * 0.12f, size.z * 0.3f}, 8);
        for (auto& vtx : cap.vertices) vtx.position.y += size.y * 0.44f;
        MeshPart cord;
        Cylinder(cord, {size.x * 0.06f, size.y * 0.18f, size.z * 0.06f}, 6);
        for (auto& vtx : cord.vertices) vtx.position.y += size.y * 0.56f;
        for (MeshPart* p : {&cap, &cord}) {
            // Each piece's indices start at 0 and must be shifted past the vertices already
            // merged: the cap has 66, so the cord's index 0 becomes 66.
            const auto base = static_cast<std::uint16_t>(fuse.vertices.size());
            fuse.vertices.insert(fuse.vertices.end(), p->vertices.begin(), p->vertices.end());
            for (auto i : p->indices) fuse.indices.push_back(static_cast<std::uint16_t>(base + i));
        }
        break;
    }
    case MeshKind::Cone: Cone(mesh.parts.emplace_back(), size, 12); break;
    case MeshKind::Barrel: {
        // Staves (slot 0) bulging at the middle, lids and hoops (slot 1).
        std::vector<Vec4> profile;
        const float h = size.y * 0.5f;
        for (int i = 0; i <= 6; ++i) {
            const float y = -h + size.y * static_cast<float>(i) / 6;
            // The radius is full at the middle and about 0.875 at the ends, close to the lids'
            // 0.86 of the half-width.
            const float bulge = 0.85f + 0.15f * std::cos(y / h * 1.4f);
            // The normals point straight out and ignore the bulge's slope.
            profile.push_back({bulge, y, 1, 0});
        }
        Revolve(mesh.parts.emplace_back(), profile, 12, size.x * 0.5f, size.z * 0.5f);
        MeshPart& trim = mesh.parts.emplace_back();
        Disc(trim, h, size.x * 0.43f, size.z * 0.43f, 12, 1);
        Disc(trim, -h, size.x * 0.43f, size.z * 0.43f, 12, -1);
        break;
    }
    case MeshKind::Rock: Rock(mesh.parts.emplace_back(), size); break;
    case MeshKind::Platform: Platform(mesh, size); break;
    }
    return mesh;
}

}  // namespace lf
