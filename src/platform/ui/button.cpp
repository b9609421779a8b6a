/*
 * Turns a pointer click into calls. The pointer handlers lead to Press, which runs the scene's
 * persistent calls in list order and then the listeners of onClick. FieldTraits reads and writes
 * those calls as JSON. Whether the button is interactable is worked out afresh at each press and
 * click.
 */
#include "platform/ui/button.h"

#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"

namespace lf {

// A persistent call in scene files: {"target": "Canvas/Panel", "method": "Claim"}.
template <>
struct FieldTraits<PersistentCall> {
    static constexpr const char* name = "call";
    static nlohmann::json Write(const PersistentCall& c, const PathContext& ctx) {
        return {{"target", FieldTraits<Ref<GameObject>>::Write(c.target, ctx)}, {"method", c.method}};
    }
    // Fills c as it goes: a failure on the method can leave the target already set, so c is not to
    // be used after an error.
    static Result<> Read(const nlohmann::json& j, PersistentCall& c, const PathContext& ctx) {
        if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string())
            return detail::Expected("{\"target\": path, \"method\": name}", j);
        if (auto read = FieldTraits<Ref<GameObject>>::Read(j["target"], c.target, ctx); !read)
            return std::move(read).WithinField("target");
        c.method = j["method"].get<std::string>();
        if (c.method.empty()) return Failure("", "", "method", "empty name");
        return {};
    }
};

LF_REGISTER_COMPONENT(Button)

void Button::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("interactable", interactable);
    r.Field("onClick", onClickCalls);
    r.Method("Press", &Button::Press);
}

// EffectOn starts at this object, so a CanvasGroup beside the button counts too.
bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::EffectOn(gameObject()).interactable;
}

void Button::Press() {
    if (!IsInteractable()) return;
    const Ref<Button> self(this);
    for (size_t i = 0; i < onClickCalls.size() && self; ++i) {
        const PersistentCall& call = onClickCalls[i];
        GameObject* target = call.target.Get();
        if (!target) continue;  // its object was destroyed
        // The first live component with the method takes the call and ends the search: if two have
        // "Claim", only the earlier one runs. Enabled is not asked, so a disabled component can be
        // called.
        bool called = false;
        for (size_t k = 0; k < target->Components().size() && !called; ++k) {
            Component* c = target->Components()[k].get();
            if (!c->Alive()) continue;
            if (MethodPtr m = c->FindMethod(call.method)) {
                (c->*m)();
                called = true;
            }
        }
        if (!called)
            Log::Warning("Button \"" + gameObject().name + "\": no component of \"" + target->name +
                         "\" has a method \"" + call.method + "\"");
    }
    if (self) onClick.Invoke();
}

// Feeds IsPressed alone. Press checks again, so a button switched off between press and release
// raises no click.
void Button::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace lf
