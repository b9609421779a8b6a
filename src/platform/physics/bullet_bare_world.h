#pragma once
// A copy of a BulletWorld's bodies and joints in a plain Bullet world that is stepped with
// nothing of ours around it: the baseline our physics layer is measured against.
#include <memory>

#include "platform/core/math.h"
#include "platform/physics/body_desc.h"

namespace lf {

class BareBulletWorld {
public:
    ~BareBulletWorld();
    // Poses a kinematic body (by the handle it has in the world it was copied from).
    void SetKinematicPose(BodyHandle body, const Vec3& position, const Quat& rotation);
    void Step(float dt);
    int BodyCount() const;

    struct Impl;
    explicit BareBulletWorld(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace lf
