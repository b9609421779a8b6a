/*
 * Goes through the target's components in order and schedules the method on the first live one
 * that has it. Without a target it does nothing; without a match it logs a warning.
 */
#include "ui/call_when_shown.h"

#include "platform/core/field_traits.h"
#include "platform/core/log.h"

namespace lf {

LF_REGISTER_COMPONENT(CallWhenShown)

void CallWhenShown::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("target", target);
    r.Field("method", method);
    r.Field("delay", delay);
}

void CallWhenShown::OnEnable() {
    GameObject* o = target.Get();
    if (!o) return;
    for (const auto& c : o->Components()) {
        const char* name = nullptr;
        // FindMethod also sets `name`, which Invoke then uses.
        if (c->Alive() && c->FindMethod(method, &name)) {
            c->Invoke(name, delay);
            return;
        }
    }
    Log::Warning("CallWhenShown on \"" + gameObject().name + "\": no method \"" + method + "\" on \"" + o->name + "\"");
}

}  // namespace lf
