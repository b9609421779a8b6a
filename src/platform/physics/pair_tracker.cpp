/*
 * Compares this step's sorted pair list with that of the step before to find which pairs began and
 * which ended. A step runs BeginStep, then Add for the pairs found, then EndStep; Began and Ended
 * hold their results until the next BeginStep. Pairs missing for no longer than the grace are
 * carried in the current list, so they count as still touching.
 */
#include "platform/physics/pair_tracker.h"

#include <algorithm>

namespace lf {

void PairTracker::Reserve(size_t pairs) {
    previous_.reserve(pairs);
    current_.reserve(pairs);
    began_.reserve(pairs);
    ended_.reserve(pairs);
    carried_.reserve(pairs);
}

void PairTracker::BeginStep() {
    std::swap(previous_, current_);
    current_.clear();
    began_.clear();
    ended_.clear();
}

void PairTracker::EndStep() {
    // Payloads rise in the order pairs were added: sorting by them too keeps the first of a
    // duplicate in front for unique(), without the buffer a stable sort would allocate.
    std::sort(current_.begin(), current_.end(), [](const ColliderPair& x, const ColliderPair& y) {
        return x.SameKey(y) ? x.payload < y.payload : x < y;
    });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const ColliderPair& x, const ColliderPair& y) { return x.SameKey(y); }),
                   current_.end());
    // Both lists are sorted: one merge walk gives the differences.
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
            ColliderPair e = previous_[i++];
            // The old payload indexed the contacts of an earlier step.
            e.payload = -1;
            // With a grace of 2 a pair is carried through two absent steps and ends on the third.
            // Found again before that, it is neither begun nor ended, and its fresh entry counts
            // from 0.
            if (e.missedSteps < graceSteps_) {
                ++e.missedSteps;
                carried_.push_back(e);
                continue;
            }
            ended_.push_back(e);
        } else if (i == previous_.size() || current_[j] < previous_[i]) {
            began_.push_back(current_[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    if (!carried_.empty()) {
        current_.insert(current_.end(), carried_.begin(), carried_.end());
        carried_.clear();
        // The next merge walk and the binary search in Contains need the order that appending
        // broke.
        std::sort(current_.begin(), current_.end());
    }
}

bool PairTracker::Contains(std::uint32_t x, std::uint32_t y) const {
    const ColliderPair key = ColliderPair::Make(x, y, -1);
    return std::binary_search(current_.begin(), current_.end(), key);
}

// Only the current list is touched, since it becomes the previous one at the next BeginStep. Began
// and Ended stay as they are, so a callback may unregister a collider while Dispatch walks them.
void PairTracker::Forget(std::uint32_t id) {
    auto gone = [id](const ColliderPair& p) { return p.a == id || p.b == id; };
    current_.erase(std::remove_if(current_.begin(), current_.end(), gone), current_.end());
}

void PairTracker::Clear() {
    previous_.clear();
    current_.clear();
    began_.clear();
    ended_.clear();
}

}  // namespace lf
