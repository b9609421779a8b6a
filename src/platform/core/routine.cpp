/*
 * Gives the wait awaiters their game time and frame number, and recycles coroutine frames through
 * free lists shared by all routines; a pooled frame goes back to its list when freed, not to the
 * heap.
 */
#include "platform/core/routine.h"

#include <new>
#include <vector>

#include "platform/core/world.h"

namespace lf {

double RoutineClockNow() {
    const World* w = World::Current();
    return w ? w->clock().time : 0.0;
}

std::int64_t RoutineFrameNow() {
    const World* w = World::Current();
    return w ? w->clock().frameCount : 0;
}

namespace {
// Free lists of coroutine frames by size class (64-byte steps up to 2 KiB); larger frames use the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 32;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock*& FreeList(std::size_t cls) {
    static FreeBlock* lists[kClasses] = {};
    return lists[cls];
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up to whole steps: 100 bytes gives (100 + 63) / 64 = class 2, a 128-byte block.
    const std::size_t cls = (size + kStep - 1) / kStep;
    if (cls >= kClasses) return ::operator new(size);
    if (FreeBlock* b = FreeList(cls)) {
        FreeList(cls) = b->next;
        return b;
    }
    return ::operator new(cls * kStep);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    const std::size_t cls = (size + kStep - 1) / kStep;
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    // The link is stored in the dead frame's own first bytes.
    auto* b = static_cast<FreeBlock*>(p);
    b->next = FreeList(cls);
    FreeList(cls) = b;
}

}  // namespace lf
