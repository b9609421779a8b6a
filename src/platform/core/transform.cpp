/*
 * Stores each object's local pose and works out its world matrix, rotation, scale and inverse only
 * when they are read. Setters write local values and call MarkChanged, which marks the transform
 * and its descendants stale; a later read refreshes what it needs, parents first. World-space
 * setters convert through the parent and end in the local setters. SetParent relinks the hierarchy
 * and tells the world about changed roots and activation.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace lf {

const std::shared_ptr<Life>& Transform::GetLife() const { return owner_.GetLife(); }

// hasChanged is tested along with the stale bits because a consumer may have cleared it while
// nothing was read since; the flag must then be raised again.
void Transform::MarkChanged() {
    // A stale transform's descendants are stale too (a refresh brings the parents up first), so
    // a pose written bone by bone walks each bone's subtree once, not once per bone above it.
    if (stale_ == kAllStale && hasChanged) return;
    hasChanged = true;
    stale_ = kAllStale;
    for (Transform* c : children_) c->MarkChanged();
}

void Transform::RefreshMatrix() const {
    if (!(stale_ & kMatrixStale)) return;
    if (parent_) {
        // The recursion ends at the first ancestor whose matrix is current, so only the stale part
        // of the chain is multiplied.
        parent_->RefreshMatrix();
        world_ = parent_->world_ * LocalMatrix();
    } else {
        world_ = LocalMatrix();
    }
    stale_ &= static_cast<std::uint8_t>(~kMatrixStale);
}

void Transform::RefreshRotationAndScale() const {
    if (!(stale_ & kRotationStale)) return;
    if (parent_) {
        parent_->RefreshRotationAndScale();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Scales multiply axis by axis and ignore rotation between levels, so below a rotated
        // child of an unevenly scaled parent this only approximates the matrix.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ &= static_cast<std::uint8_t>(~kRotationStale);
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quat& q) {
    // LocalMatrix needs a unit quaternion; normalising here also keeps rounding errors from
    // building up over repeated turns.
    localRotation_ = glm::normalize(q);
    MarkChanged();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    const Quat n = glm::normalize(q);
    // The same pose, bit for bit, makes nothing stale (a bone held still, a body at rest).
    if (std::memcmp(&p, &localPosition_, sizeof(Vec3)) == 0 && std::memcmp(&n, &localRotation_, sizeof(Quat)) == 0) return;
    localPosition_ = p;
    localRotation_ = n;
    MarkChanged();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkChanged();
}

// Scales the rotation's columns and then sets the translation, so a point is scaled, rotated and
// moved in that order. With scale (2,1,1), no rotation and position (5,0,0), the point (1,0,0)
// becomes (7,0,0).
Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition_, 1);
    return m;
}

Mat4 Transform::LocalToWorld() const {
    RefreshMatrix();
    return world_;
}
Mat4 Transform::WorldToLocal() const {
    // Kept too: the children of one parent placed in world space in a row (a ragdoll written
    // back limb by limb) share it.
    if (stale_ & kInverseStale) {
        RefreshMatrix();
        inverse_ = glm::inverse(world_);
        stale_ &= static_cast<std::uint8_t>(~kInverseStale);
    }
    return inverse_;
}

Vec3 Transform::Position() const {
    if (!parent_) return localPosition_;
    // Only the parent's matrix is needed, so reading the position of an object that moves often
    // does not rebuild its own matrix.
    parent_->RefreshMatrix();
    return Vec3(parent_->world_ * Vec4(localPosition_, 1));
}
Quat Transform::Rotation() const {
    if (!parent_) return localRotation_;
    RefreshRotationAndScale();
    return worldRotation_;
}
Vec3 Transform::LossyScale() const {
    if (!parent_) return localScale_;
    RefreshRotationAndScale();
    return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
    // With an unrotated parent at (10,0,0) of scale 2, world (14,0,0) is stored as local (2,0,0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (!parent_) {
        SetLocalPositionAndRotation(p, q);
        return;
    }
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->Rotation()) * q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - Position();
    // A target at this very position gives no direction, so the rotation is left as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(math::LookRotation(d, up));
}

// A transform counts as a child of itself, which lets SetParent refuse itself with the same test;
// a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would keep Root and the refreshes walking up the parents without end.
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("SetParent: " + owner_.name + " cannot become a child of its own descendant " + parent->owner_.name);
        return;
    }
    // The world pose and the active state depend on the old parent, so they are read before
    // detaching.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    Transform* oldParent = parent_;
    const bool wasActive = owner_.ActiveInHierarchy();
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    if (World* w = owner_.GetWorld()) w->RootsChanged(owner_, oldParent);
    if (worldPositionStays) {
        // Uses the new parent's world values only; this transform's own kept ones may still
        // describe the old place until MarkChanged below.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * worldRot : worldRot);
        const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
        // World scale 3 under a parent scale of 2 is stored as 1.5. On an axis where the parent's
        // scale is zero, the world value is stored undivided.
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    MarkChanged();
    // Reported last, when the links and the pose are final, and only if the move changed the
    // effective active state.
    if (World* w = owner_.GetWorld(); w && wasActive != owner_.ActiveInHierarchy()) w->OnActivationChanged(owner_);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        if (const Scene* s = owner_.GetScene()) {
            const auto& roots = s->Roots();
            auto it = std::find(roots.begin(), roots.end(), &owner_);
            return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
        }
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Clamped to the size after removal: moving A of A, B, C to index 5 gives 2, so the order
    // becomes B, C, A. A negative index puts it first.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

// Takes one name per level, so "A/B" looks for A here and then for B under it. The first living
// child of that name is followed without trying later namesakes; a missing name gives null, and an
// empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_.Alive() && c->owner_.name == part) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace lf
