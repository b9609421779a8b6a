/*
 * Drives a joint from an animated limb. Awake records the limb's starting local rotation, and each
 * physics step compares the current one with it and hands the inverse difference to the joint as
 * its target.
 */
#include "combat/copy_limb.h"

#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/physics/configurable_joint.h"

namespace lf {

LF_REGISTER_COMPONENT(CopyLimb)

void CopyLimb::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("targetLimb", targetLimb);
    r.State("cJoint", cJoint);
    r.State("targetInitialRotation", targetInitialRotation);
}

void CopyLimb::Awake() {
    cJoint = GetComponent<ConfigurableJoint>();
    if (!cJoint) Log::Error("CopyLimb on \"" + gameObject().name + "\": no ConfigurableJoint on the same object");
    if (Transform* target = targetLimb.Get())
        targetInitialRotation = target->LocalRotation();
    else
        Log::Error("CopyLimb on \"" + gameObject().name + "\": targetLimb is not set");
}

// An unmoved limb gives the identity; one turned 30 degrees about its own x axis gives -30 degrees
// about x. A missing target also gives the identity, so the joint is then aimed at its rest
// target.
Quat CopyLimb::copyRotation() const {
    const Transform* target = targetLimb.Get();
    return target ? CopyRotation(target->LocalRotation(), targetInitialRotation) : math::Identity();
}

void CopyLimb::FixedUpdate() {
    if (ConfigurableJoint* joint = cJoint.Get()) joint->SetTargetRotation(copyRotation());
}

}  // namespace lf
