#pragma once
// Settings for a whole UI subtree: its alpha multiplies every graphic below, blocksRaycasts
// false lets pointer hits pass through, interactable false disables the buttons below.
// ignoreParentGroups stops the enclosing groups from applying below this one. A transparent
// group still takes hits: turn blocksRaycasts off to let them through.
#include "platform/core/component.h"

namespace lf {

class GameObject;

class CanvasGroup : public Component {
    LF_COMPONENT(CanvasGroup, Component)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Reflect(Reflector& r) override;

    // The combined effect of the enabled groups on an object and its parents.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
};

}  // namespace lf
