/*
 * Works out an object's active state and scene by walking up its transform parents, and creates
 * and kills its components. When the object has a world, that world is told of new components and
 * of changes in effective activation.
 */
#include "platform/core/game_object.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace lf {

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->gameObject().activeSelf_) return false;
    return Alive();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Compared before and after, because under an inactive parent the flag changes without any
    // effect to report.
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    if (world_ && was != ActiveInHierarchy()) world_->OnActivationChanged(*this);
}

Scene* GameObject::GetScene() const {
    const Transform* t = &transform_;
    while (t->Parent()) t = t->Parent();
    return t->gameObject().scene_;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error(std::string("AddComponent: ") + type.name + " is abstract");
        return nullptr;
    }
    Component* c = type.create();
    // Owner, order and ownership are settled before ComponentAdded, which may run the component's
    // Awake at once.
    c->owner_ = this;
    c->order_ = nextComponentOrder_++;
    components_.emplace_back(c);
    if (world_) world_->ComponentAdded(*c);
    return c;
}

void GameObject::Kill() {
    for (auto& c : components_) c->MarkDead();
    MarkDead();
}

}  // namespace lf
