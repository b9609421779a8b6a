/*
 * Calls one hook on components in ascending key order while those hooks may add or remove entries.
 * Remove leaves a hole instead of erasing, so positions hold during a pass, and Run closes the
 * holes before and after it. Add keeps the list sorted and moves the cursor when it must.
 */
#include "platform/core/hook_list.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/contract.h"

namespace lf {

std::size_t HookList::Find(std::uint64_t key) const {
    // Yields the matching entry or, if there is none, the place where the key belongs.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const Entry& e, std::uint64_t k) { return e.key < k; });
    return static_cast<std::size_t>(it - entries_.begin());
}

void HookList::Add(Component& c, std::uint64_t key) {
    const std::size_t at = Find(key);
    if (at < entries_.size() && entries_[at].key == key) {
        // Its own hole: it left and came back before the hole was closed.
        if (entries_[at].component) {
            ContractViolation("HookList: a component joined a list it is already in");
            return;
        }
        entries_[at].component = &c;
        --holes_;
        return;
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{key, &c});
    // With the cursor at 3, an insert at 2 pushes the current entry to 4; without this step the
    // loop would call it twice. An entry inserted after the cursor is still reached in this pass.
    if (running_ && at <= cursor_) ++cursor_;  // joined behind the pass: keep the pass's place
}

void HookList::Remove(const Component& c, std::uint64_t key) {
    const std::size_t at = Find(key);
    if (at >= entries_.size() || entries_[at].component != &c) {
        ContractViolation("HookList: a component left a list it is not in");
        return;
    }
    entries_[at].component = nullptr;  // the pass may be standing on it: closed later
    ++holes_;
}

void HookList::CloseHoles() {
    if (holes_ == 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.component; });
    holes_ = 0;
}

void HookList::Run(void (Component::*hook)()) {
    if (running_) {
        ContractViolation("HookList: a pass started inside another pass of the same hook");
        return;
    }
    CloseHoles();
    running_ = true;
    for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_)
        if (Component* c = entries_[cursor_].component) (c->*hook)();
    running_ = false;
    CloseHoles();
}

}  // namespace lf
