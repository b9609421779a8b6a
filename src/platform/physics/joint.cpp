/*
 * Holds the settings joints have in common and decides when a built joint is thrown away. Enabling
 * and disabling register and unregister it with its world's physics module. The setters here store
 * a value and call Changed, and the joint is later rebuilt from Describe, which derived kinds
 * extend.
 */
#include "platform/physics/joint.h"

#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"

namespace lf {

LF_REGISTER_ABSTRACT(Joint)

void Joint::Reflect(Reflector& r) {
    r.Field("connectedBody", connectedBody_);
    r.Field("anchor", anchor_);
    r.Field("axis", axis_);
    r.Field("enableCollision", enableCollision_);
}

PhysicsModule* Joint::Module() const { return PhysicsModule::Of(gameObject().GetWorld()); }

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Ref<Rigidbody>(body);
    Changed();
}
void Joint::SetAnchor(const Vec3& anchor) {
    anchor_ = anchor;
    Changed();
}
void Joint::SetAxis(const Vec3& axis) {
    axis_ = axis;
    Changed();
}
void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Changed();
}

void Joint::Changed() {
    // Dropping the built joint makes the next sync build it afresh from the present poses.
    if (PhysicsModule* m = Module()) {
        if (handle_ != kNoJoint) m->BackendInternal().DestroyJoint(handle_);
        // Cleared so that the destroyed joint is not destroyed again and the next sync can see
        // that one is needed.
        handle_ = kNoJoint;
        builtBody_ = builtConnected_ = nullptr;
        m->MarkDirty();
    }
}

bool Joint::IsBuilt() const {
    // Synced first, so that a pending build is carried out before the handle is looked at.
    if (PhysicsModule* m = Module()) m->Sync();
    return handle_ != kNoJoint;
}

JointDesc Joint::Describe() const {
    JointDesc d;
    d.anchor = anchor_;
    d.axis = axis_;
    d.enableCollision = enableCollision_;
    return d;
}

void Joint::OnEnable() {
    if (PhysicsModule* m = Module()) m->Register(*this);
}

void Joint::OnDisable() {
    if (PhysicsModule* m = Module()) m->Unregister(*this);
}

}  // namespace lf
