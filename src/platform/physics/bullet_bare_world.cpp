#include "platform/physics/bullet_bare_world.h"

#include "platform/physics/bullet_internal.h"

namespace lf {

BareBulletWorld::BareBulletWorld(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BareBulletWorld::~BareBulletWorld() = default;

void BareBulletWorld::SetKinematicPose(BodyHandle body, const Vec3& position, const Quat& rotation) {
    if (body < 0 || static_cast<size_t>(body) >= impl_->bodies.size()) return;
    if (btRigidBody* b = impl_->bodies[static_cast<size_t>(body)].get())
        b->setWorldTransform(bullet::ToBt(position, rotation));
}

void BareBulletWorld::Step(float dt) { impl_->world.stepSimulation(dt, 0, dt); }

int BareBulletWorld::BodyCount() const { return impl_->world.getNumCollisionObjects(); }

}  // namespace lf
