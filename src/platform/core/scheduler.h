#pragma once
// Pending routines, delayed calls by name and delayed destructions of one world. All of them
// are dropped when their owner is destroyed; resuming allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace lf {

class Component;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    int PendingRoutines() const;

    void Invoke(Component& owner, const char* name, MethodPtr method, double due);
    void CancelInvoke(const Component& owner, const char* name);  // null name: all of the owner's
    bool IsInvoking(const Component& owner, const char* name) const;
    int PendingInvokes() const { return static_cast<int>(invokes_.size()); }

    void DestroyLater(Object& target, double due);

    // Runs the delayed calls, then the routines, whose time has come.
    void RunDue(double now, std::int64_t frame);
    // Destructions due by `now`; the world carries them out.
    void TakeDueDestructions(double now, std::vector<Object*>& out);
    void Clear();

private:
    struct RoutineEntry {
        RoutineId id;
        std::shared_ptr<Life> life;
        const Component* owner;
        Routine::Handle handle;
        bool cancelled = false;
        bool running = false;
    };
    struct InvokeEntry {
        std::shared_ptr<Life> life;
        Component* owner;
        const char* name;
        MethodPtr method;
        double due;
        std::uint64_t seq;
    };
    struct DestroyEntry {
        std::shared_ptr<Life> life;
        Object* target;
        double due;
    };
    void Finish(RoutineEntry& e);

    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<InvokeEntry> dueInvokes_;
    std::vector<DestroyEntry> destroys_;
    RoutineId nextId_ = 1;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace lf
