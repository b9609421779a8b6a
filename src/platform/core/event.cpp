/*
 * Calls a list of subscribers in order while letting them subscribe or unsubscribe in the middle
 * of a raise. Invoke counts its nesting in raising_; while that is above zero, RemoveLast only
 * blanks an entry's thunk, and the outermost Invoke erases the blanked entries when it ends. Count
 * skips blanked and dead entries alike.
 */
#include "platform/core/event.h"

#include <algorithm>

namespace lf {

void Event::Add(std::shared_ptr<Life> owner, std::function<void()> fn) {
    auto shared = std::make_shared<std::function<void()>>(std::move(fn));
    entries_.push_back({std::move(owner), nullptr,
                        [](void*, const std::function<void()>* f) { (*f)(); }, std::move(shared)});
}

void Event::RemoveLast(void* obj, ThunkFn thunk) {
    // Walks from the back, so of two equal subscriptions the later one goes.
    for (size_t i = entries_.size(); i-- > 0;) {
        Entry& e = entries_[i];
        if (e.obj == obj && e.thunk == thunk) {
            if (raising_ > 0) {  // keep indices stable while a raise walks the list
                e.thunk = nullptr;
                removedWhileRaising_ = true;
            } else {
                entries_.erase(entries_.begin() + static_cast<long>(i));
            }
            return;
        }
    }
}

void Event::Invoke() {
    const size_t count = entries_.size();
    ++raising_;
    // count leaves out subscribers appended during this raise; the second test ends the walk if
    // Clear shortens the list.
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.thunk || (e.life && !e.life->alive)) continue;
        // Copy what the call needs: a subscriber may add to the list and move it.
        ThunkFn thunk = e.thunk;
        void* obj = e.obj;
        std::shared_ptr<std::function<void()>> fn = e.fn;
        thunk(obj, fn.get());
    }
    if (--raising_ == 0 && removedWhileRaising_) {
        std::erase_if(entries_, [](const Entry& e) { return e.thunk == nullptr; });
        removedWhileRaising_ = false;
    }
}

int Event::Count() const {
    int n = 0;
    for (const Entry& e : entries_)
        if (e.thunk && (!e.life || e.life->alive)) ++n;
    return n;
}

}  // namespace lf
