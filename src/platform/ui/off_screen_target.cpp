/*
 * Keeps the enabled targets in a doubly linked list that runs through the components themselves,
 * appended to by OnEnable and unlinked from by OnDisable, and computes the point an arrow aims at.
 */
#include "platform/ui/off_screen_target.h"

#include "platform/core/field_traits.h"
#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(OffScreenTarget)

void OffScreenTarget::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("color", color);
    r.Field("follow", follow);
    r.Field("offset", offset);
}

Vec3 OffScreenTarget::Aim() const {
    const Transform* t = follow.Get();
    return (t ? *t : transform()).Position() + offset;
}

void OffScreenTarget::OnEnable() {
    // Linking a node twice would make the list loop back on itself.
    if (linked_) return;
    prev_ = last_;
    next_ = nullptr;
    (last_ ? last_->next_ : first_) = this;
    last_ = this;
    linked_ = true;
}

void OffScreenTarget::OnDisable() {
    if (!linked_) return;
    (prev_ ? prev_->next_ : first_) = next_;
    (next_ ? next_->prev_ : last_) = prev_;
    next_ = prev_ = nullptr;
    linked_ = false;
}

}  // namespace lf
