#pragma once
// A multicast callback without arguments. Subscribers run in subscription order, synchronously;
// one whose owner is destroyed is skipped. A raise sees the subscribers of the moment it began.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace lf {

class Event {
public:
    // Subscribes obj->Method. The owner's life decides whether it is still called.
    template <auto Method, class T>
    void Add(T* obj) {
        entries_.push_back({LifeFor(obj), obj, &Thunk<Method, T>, nullptr});
    }
    // Removes the last subscription of obj->Method, as a delegate removal does.
    template <auto Method, class T>
    void Remove(T* obj) {
        RemoveLast(obj, &Thunk<Method, T>);
    }
    // Subscribes a function owned by `owner` (for tools and tests).
    void Add(std::shared_ptr<Life> owner, std::function<void()> fn);

    void Invoke();
    // Live subscribers.
    int Count() const;
    bool HasSubscribers() const { return Count() > 0; }
    void Clear() { entries_.clear(); }

private:
    using ThunkFn = void (*)(void*, const std::function<void()>*);
    struct Entry {
        std::shared_ptr<Life> life;
        void* obj;
        ThunkFn thunk;
        std::shared_ptr<std::function<void()>> fn;
    };
    template <auto Method, class T>
    static void Thunk(void* obj, const std::function<void()>*) {
        (static_cast<T*>(obj)->*Method)();
    }
    template <class T>
    static std::shared_ptr<Life> LifeFor(T* obj) {
        return Ref<T>(obj).GetLife();
    }
    void RemoveLast(void* obj, ThunkFn thunk);

    std::vector<Entry> entries_;
    int raising_ = 0;
    bool removedWhileRaising_ = false;
};

}  // namespace lf
