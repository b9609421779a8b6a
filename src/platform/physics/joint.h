#pragma once
// Base of the joints: ties the Rigidbody on its own object to `connectedBody` (or to the
// world when that is empty), at `anchor` in its own frame. Built when both bodies exist.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/joint_desc.h"

namespace lf {

class Rigidbody;
class PhysicsModule;

class Joint : public Component {
    LF_COMPONENT(Joint, Component)
public:
    Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vec3& Anchor() const { return anchor_; }
    void SetAnchor(const Vec3& anchor);
    const Vec3& Axis() const { return axis_; }
    void SetAxis(const Vec3& axis);
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    // Whether the joint is in the simulation now. A joint whose connected body was destroyed
    // holds nothing until it is given another.
    bool IsBuilt() const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual JointDesc Describe() const;
    void Changed();  // rebuilt before the next step
    JointHandle Handle() const { return handle_; }
    PhysicsModule* Module() const;

private:
    friend class PhysicsModule;
    Ref<Rigidbody> connectedBody_;
    Vec3 anchor_{0};
    Vec3 axis_{1, 0, 0};
    bool enableCollision_ = false;

    // Kept by the physics module.
    JointHandle handle_ = kNoJoint;
    const Rigidbody* builtBody_ = nullptr;
    const Rigidbody* builtConnected_ = nullptr;
    bool registered_ = false;
};

}  // namespace lf
