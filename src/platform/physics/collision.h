#pragma once
// What OnCollisionEnter receives: the other side of a contact that just began, seen from the
// object receiving it.
#include <string>

#include "platform/core/math.h"

namespace lf {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};  // from the other collider toward this one
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other collider's body, or null when it is static
    GameObject* gameObject = nullptr;   // the other collider's object
    Transform* transform = nullptr;
    Vec3 relativeVelocity{0};           // of the other side against this one, at the first contact
    int contactCount = 0;
    ContactPoint contacts[kMaxContacts];

    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const { return Tag() == tag; }
    const ContactPoint& GetContact(int index) const { return contacts[index < 0 ? 0 : (index >= contactCount ? 0 : index)]; }
};

}  // namespace lf
