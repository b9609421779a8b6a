#pragma once
// The components that get one per-frame hook (FixedUpdate, Update or LateUpdate), in the order
// the world calls them: objects by creation, then each object's components in their order on
// it. A pass walks only these, never the objects. Components join and leave while a pass runs:
// one that leaves is skipped, one that joins ahead of the pass is reached in it, one that joins
// behind it waits for the next pass.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lf {

class Component;

class HookList {
public:
    // `key` orders the list (see World::HookKey); a component is in a list at most once.
    void Add(Component& c, std::uint64_t key);
    void Remove(const Component& c, std::uint64_t key);
    // Calls `hook` on every member in order. Not re-entrant.
    void Run(void (Component::*hook)());
    std::size_t Size() const { return entries_.size() - holes_; }
    void Reserve(std::size_t n) { entries_.reserve(n); }

private:
    struct Entry {
        std::uint64_t key;
        Component* component;  // null: left (a hole until the next pass closes it)
    };
    std::size_t Find(std::uint64_t key) const;
    void CloseHoles();

    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
    std::size_t cursor_ = 0;  // the entry being called while running_
    bool running_ = false;
};

}  // namespace lf
