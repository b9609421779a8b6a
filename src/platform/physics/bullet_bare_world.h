#pragma once
// A copy of a BulletWorld's bodies and joints in a plain Bullet world that is stepped with
// nothing of ours around it: the baseline our physics layer is measured against.
#include <memory>

#include "platform/core/math.h"
#include "platform/physics/body_desc.h"

namespace lf {

class BulletWorld;

class BareBulletWorld {
public:
    // The bodies and joints of `world` as they are now, in a world of their own.
    static std::unique_ptr<BareBulletWorld> CopyOf(const BulletWorld& world);
    ~BareBulletWorld();
    // Poses a kinematic body (by the handle it has in the world it was copied from).
    void SetKinematicPose(BodyHandle body, const Vec3& position, const Quat& rotation);
    // Notes the poses `original`'s kinematic and moved static bodies have now (as they were fed
    // for its last step), for the copies of those bodies; each Step first feeds the oldest
    // noted set, so the copy replays the moves the original made, step by step.
    void RecordFeed(const BulletWorld& original);
    void Step(float dt);
    int BodyCount() const;

    struct Impl;
    explicit BareBulletWorld(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace lf
