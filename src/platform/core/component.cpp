/*
 * Connects a component to its world through its owner: enabling and idling are reported to the
 * world, while routines and delayed calls go to the world's scheduler. Without an owner or a world
 * these requests do nothing beyond setting a flag. Methods are found by name by running the
 * component's own Reflect with a visitor that looks for a match.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace lf {

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
    // An unchanged value returns early, so the world hears only of real changes; the flag is set
    // before the call, so the world reads the new state.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (World* w = owner_ ? owner_->GetWorld() : nullptr) w->ComponentEnabledChanged(*this);
}

void Component::SetIdle(bool idle) {
    if (idle == idle_) return;
    idle_ = idle;
    if (World* w = owner_ ? owner_->GetWorld() : nullptr) w->SyncHooks(*this);
}

bool Component::IsActiveAndEnabled() const { return Alive() && enabled_ && owner_ && owner_->ActiveInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) {
    World* w = owner_ ? owner_->GetWorld() : nullptr;
    // Returns 0 for a routine that was not started; it is then destroyed unrun.
    if (!w || !Alive()) return 0;
    return w->scheduler().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    if (World* w = owner_ ? owner_->GetWorld() : nullptr) w->scheduler().Stop(id);
}

void Component::StopAllCoroutines() {
    if (World* w = owner_ ? owner_->GetWorld() : nullptr) w->scheduler().StopAll(*this);
}

namespace {
class MethodFinder : public Reflector {
public:
    explicit MethodFinder(std::string_view name) : name_(name) {}
    void Visit(const char*, void*, const FieldCodec&, FieldAccess) override {}
    void VisitMethod(const char* name, MethodPtr method) override {
        // The first match wins, so when Reflect calls its base first, a name registered by both
        // resolves to the base's method.
        if (!found && name_ == name) {
            found = method;
            foundName = name;
        }
    }
    MethodPtr found = nullptr;
    const char* foundName = nullptr;

private:
    std::string_view name_;
};
}  // namespace

MethodPtr Component::FindMethod(std::string_view name, const char** registeredName) {
    MethodFinder f(name);
    Reflect(f);
    // Null when nothing matched, so the caller's pointer is written either way.
    if (registeredName) *registeredName = f.foundName;
    return f.found;
}

void Component::Invoke(const char* method, float delay) {
    World* w = owner_ ? owner_->GetWorld() : nullptr;
    if (!w || !Alive()) return;
    const char* name = nullptr;
    // Looked up now, not when the delay ends, so a wrong name is logged at the call. At time 10 a
    // delay of 0.5 is due at 10.5 on the scaled clock.
    const MethodPtr found = FindMethod(method, &name);
    if (!found) {
        Log::Warning(std::string("Invoke: ") + Type().name + " has no method \"" + method + "\"");
        return;
    }
    // The registered name outlives the call: the scheduler keeps it to cancel by name.
    w->scheduler().Invoke(*this, name, found, w->clock().time + static_cast<double>(delay));
}

void Component::CancelInvoke(const char* method) {
    if (World* w = owner_ ? owner_->GetWorld() : nullptr) w->scheduler().CancelInvoke(*this, method);
}
void Component::CancelInvoke() {
    if (World* w = owner_ ? owner_->GetWorld() : nullptr) w->scheduler().CancelInvoke(*this, nullptr);
}
bool Component::IsInvoking(const char* method) const {
    const World* w = owner_ ? owner_->GetWorld() : nullptr;
    // The cast is there to reach scheduler() from a const method; the call only asks.
    return w && const_cast<World*>(w)->scheduler().IsInvoking(*this, method);
}

}  // namespace lf
