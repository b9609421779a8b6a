#pragma once
// Position, rotation and scale of an object, with its parent and ordered children. Local
// values are stored; world values are derived from the parent chain on demand and kept until
// this transform or an ancestor changes (a limb deep in a skeleton reads its pose without a
// walk to the root each time). The world matrix, the rotation and scale, and the inverse matrix
// are each brought up to date on their own, when read: a collider's rotation multiplies no
// matrices.
#include <cstdint>
#include <memory>
#include <string_view>
#include <algorithm>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace lf {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    const std::shared_ptr<Life>& GetLife() const;

    // Local values, relative to the parent.
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    // Both at once: one walk of the children instead of two (a pose written bone by bone).
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

    // World values.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    Vec3 Forward() const { return Rotation() * math::Forward; }
    Vec3 Right() const { return Rotation() * math::Right; }
    Vec3 Up() const { return Rotation() * math::Up; }

    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    // Turns so that forward points at the target, keeping up as close to world up as possible.
    void LookAt(const Vec3& target, const Vec3& up = math::Up);

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Re-parents as the last child. worldPositionStays keeps the world pose; otherwise the
    // local values are kept. A null parent makes this a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    // Room for `count` children in all, so that adopting them later allocates nothing.
    void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(std::max(count, 0))); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Root();
    bool IsChildOf(const Transform* ancestor) const;
    // A descendant by relative path "A/B".
    Transform* Find(std::string_view path) const;

    // Set whenever this transform or an ancestor changed; cleared by whoever consumes it (for
    // this transform and its descendants together: a change to a transform already marked
    // reaches no further).
    bool hasChanged = true;

private:
    friend class World;
    void MarkChanged();
    void DetachFromParent();
    // Bring one kept world value up to date, parents first; computed exactly as a walk from the
    // root would (the same products in the same order), so keeping them changes no result.
    void RefreshMatrix() const;
    void RefreshRotationAndScale() const;

    GameObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    enum : std::uint8_t { kMatrixStale = 1, kRotationStale = 2, kInverseStale = 4, kAllStale = 7 };  // the rotation bit covers the scale too
    mutable Mat4 world_{1.0f};
    mutable Mat4 inverse_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    // Which kept values are out of date: all of them for this transform and every descendant
    // after MarkChanged. A refresh clears its bit here and in the ancestors (the inverse's
    // refresh brings the matrices above up first), so a transform with every bit set has no
    // descendant with one clear, and MarkChanged may stop there.
    mutable std::uint8_t stale_ = kAllStale;
};

}  // namespace lf
