#pragma once
// Lifetime tracking: every object and component owns a Life block; a Ref reads empty once
// the target is destroyed, so nothing ever dereferences a dead object.
#include <memory>
#include <type_traits>

namespace lf {

struct Life {
    bool alive = true;
};

// Base of everything that can be destroyed and referred to: game objects and components.
class Object {
public:
    Object() : life_(std::make_shared<Life>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    bool Alive() const { return life_->alive; }
    const std::shared_ptr<Life>& GetLife() const { return life_; }

protected:
    friend class World;
    friend class GameObject;
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_;
};

// A non-owning reference that reads as empty once its target is destroyed. T may be an
// interface that the target implements; the target's life block decides.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p, std::shared_ptr<Life> life) : ptr_(p), life_(std::move(life)) {}
    // From anything that carries a life block (objects, components, transforms), or from an
    // interface pointer whose implementer is an Object.
    template <class U>
    Ref(U* p) requires std::is_convertible_v<U*, T*> : ptr_(p), life_(LifeOf(p)) {}
    template <class U>
    Ref(const Ref<U>& o) requires std::is_convertible_v<U*, T*>
        : ptr_(o.Raw()), life_(o.GetLife()) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { ptr_ = nullptr; life_.reset(); }

    T* Raw() const { return ptr_; }
    const std::shared_ptr<Life>& GetLife() const { return life_; }

private:
    template <class U>
    static std::shared_ptr<Life> LifeOf(U* p) {
        if (!p) return nullptr;
        if constexpr (requires { p->GetLife(); }) {
            return p->GetLife();
        } else {
            static_assert(std::is_polymorphic_v<U>, "Ref needs an Object or a polymorphic interface");
            const Object* o = dynamic_cast<const Object*>(p);
            return o ? o->GetLife() : nullptr;
        }
    }

    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

}  // namespace lf
