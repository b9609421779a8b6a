/*
 * Keeps the static instances in an intrusive doubly linked list, added at the head and unlinked on
 * destruction, so that ClearAllOf can empty those belonging to one world.
 */
#include "platform/core/static_instance.h"

#include "platform/core/world.h"

namespace lf {

StaticInstanceBase::StaticInstanceBase() {
    next_ = first_;
    if (first_) first_->prev_ = this;
    first_ = this;
}

StaticInstanceBase::~StaticInstanceBase() {
    if (prev_) prev_->next_ = next_;
    else first_ = next_;
    if (next_) next_->prev_ = prev_;
}

void StaticInstanceBase::ClearAllOf(const World& world) {
    for (StaticInstanceBase* i = first_; i; i = i->next_)
        if (i->world_ == &world) i->Clear();
}

const World* CurrentWorldForInstances() { return World::Current(); }

}  // namespace lf
