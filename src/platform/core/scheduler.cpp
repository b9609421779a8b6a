/*
 * Runs one world's coroutines and delayed method calls when their time comes, and keeps the
 * objects waiting to be destroyed. Each entry shares its owner's Life record, and an owner pointer
 * is dereferenced only after that record says alive. Stop and StopAll just flag routines; RunDue,
 * given the current time and frame, frees the flagged ones and resumes those due. Due destructions
 * are handed to the caller of TakeDueDestructions.
 */
#include "platform/core/scheduler.h"

#include <algorithm>
#include <cstring>

#include "platform/core/component.h"

namespace lf {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // a wait of 0.05 s at 60 fps is three frames, not four

// The same text can sit at different addresses, so differing pointers are compared by content;
// null matches only null.
bool SameName(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }
}  // namespace

Scheduler::Scheduler() {
    routines_.reserve(256);
    invokes_.reserve(256);
    dueInvokes_.reserve(256);
    destroys_.reserve(64);
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    // Entries hold bare handles, so emptying the vector alone would leak the coroutine frames.
    for (RoutineEntry& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    invokes_.clear();
    destroys_.clear();
}

void Scheduler::Finish(RoutineEntry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
}

RoutineId Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    const RoutineId id = nextId_++;
    routines_.push_back({id, owner.GetLife(), &owner, h});
    // Runs at once up to its first wait; the entry may move while it runs.
    const size_t index = routines_.size() - 1;
    routines_[index].running = true;
    h.resume();
    for (size_t i = index; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.id != id) continue;
        e.running = false;
        // A routine that ended, was stopped or lost its owner during this first run is freed here.
        // The caller then gets 0, which is no routine's id since ids start at 1.
        if (h.done() || e.cancelled || !e.life->alive) {
            Finish(e);
            routines_.erase(routines_.begin() + static_cast<long>(i));
            return 0;
        }
        break;
    }
    return id;
}

void Scheduler::Stop(RoutineId id) {
    // Only flagged, because the routine may be the one now running, and a coroutine may be
    // destroyed only while suspended.
    for (RoutineEntry& e : routines_)
        if (e.id == id) e.cancelled = true;
}

void Scheduler::StopAll(const Component& owner) {
    for (RoutineEntry& e : routines_)
        if (e.owner == &owner) e.cancelled = true;
}

int Scheduler::PendingRoutines() const {
    int n = 0;
    for (const RoutineEntry& e : routines_)
        if (e.handle && !e.cancelled && e.life->alive) ++n;
    return n;
}

void Scheduler::Invoke(Component& owner, const char* name, MethodPtr method, double due) {
    // Only the name's pointer is kept, so the text must outlive the entry.
    invokes_.push_back({owner.GetLife(), &owner, name, method, due, nextSeq_++});
}

void Scheduler::CancelInvoke(const Component& owner, const char* name) {
    std::erase_if(invokes_, [&](const InvokeEntry& e) { return e.owner == &owner && (!name || SameName(e.name, name)); });
}

bool Scheduler::IsInvoking(const Component& owner, const char* name) const {
    for (const InvokeEntry& e : invokes_)
        if (e.owner == &owner && e.life->alive && (!name || SameName(e.name, name))) return true;
    return false;
}

void Scheduler::DestroyLater(Object& target, double due) { destroys_.push_back({target.GetLife(), &target, due}); }

void Scheduler::RunDue(double now, std::int64_t frame) {
    // Delayed calls first, in the order they fall due.
    dueInvokes_.clear();
    // Due calls are copied out first, as a called method may add to invokes_; what it adds waits
    // for the next RunDue, even if already due.
    for (const InvokeEntry& e : invokes_)
        if (e.due <= now + kTimeEpsilon) dueInvokes_.push_back(e);
    if (!dueInvokes_.empty()) {
        std::erase_if(invokes_, [&](const InvokeEntry& e) { return e.due <= now + kTimeEpsilon; });
        // Equal times run in the order they were requested: (due 2.0, seq 5), (1.5, 7) and (1.5,
        // 6) run as seq 6, 7, 5.
        std::sort(dueInvokes_.begin(), dueInvokes_.end(),
                  [](const InvokeEntry& a, const InvokeEntry& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
        for (InvokeEntry& e : dueInvokes_)
            if (e.life->alive) (e.owner->*e.method)();
        dueInvokes_.clear();
    }

    // Fixed before the loop: routines started by a resumed one have already run to their first
    // wait inside Start.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle) continue;
        if (e.cancelled || !e.life->alive) {
            Finish(e);
            continue;
        }
        auto& p = e.handle.promise();
        if (p.wakeFrame > frame || p.wakeTime > now + kTimeEpsilon) continue;
        Routine::Handle h = e.handle;
        e.running = true;
        h.resume();
        RoutineEntry& after = routines_[i];  // the vector may have grown while it ran
        after.running = false;
        if (h.done() || after.cancelled || !after.life->alive) Finish(after);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Scheduler::TakeDueDestructions(double now, std::vector<Object*>& out) {
    for (const DestroyEntry& e : destroys_)
        if (e.due <= now + kTimeEpsilon && e.life->alive) out.push_back(e.target);
    // Entries whose target has already died are dropped too, due or not.
    std::erase_if(destroys_, [&](const DestroyEntry& e) { return e.due <= now + kTimeEpsilon || !e.life->alive; });
}

}  // namespace lf
