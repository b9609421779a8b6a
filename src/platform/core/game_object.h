#pragma once
// A named thing in a scene: tag, layer, active flag, a transform and ordered components.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"

namespace lf {

class Component;
class Scene;
class World;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    // Made by code for its own use (not authored): tools leave it out of hierarchies and saves.
    bool hidden = false;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    Scene* GetScene() const;
    World* GetWorld() const { return world_; }

    // Adds a component; on a live, active object it gets Awake and OnEnable at once.
    template <class T>
    T* AddComponent() { return static_cast<T*>(AddComponent(T::StaticType())); }
    Component* AddComponent(const TypeInfo& type);

    // The first component of type T (or implementing interface T) on this object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This object, then its parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = true) const;
    // This object, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Increasing in creation order: the order of World::Objects().
    std::uint32_t CreationOrder() const { return order_; }

private:
    friend class World;
    friend class SceneBuilder;
    friend class Transform;
    void Kill();  // marks this object and its components dead

    Transform transform_{*this};
    bool activeSelf_ = true;
    World* world_ = nullptr;
    Scene* scene_ = nullptr;  // of a root; children ask their root
    std::uint32_t order_ = 0;           // its place among the world's objects (World::objects_)
    std::uint32_t nextComponentOrder_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace lf

#include "platform/core/component.h"

namespace lf {

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (c->Alive())
            if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (c->Alive())
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        if (!includeInactive && !o.ActiveInHierarchy()) continue;
        if (T* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : transform_.Children())
        if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.Children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace lf
