#pragma once
// The bomb half of a blast: the bomb hides and its blast effect shows where its grab point is.
// The bomb stays in the scene, invisible and without colliders. While armed its fuse sparks
// and its light blinks, so a player sees which bombs are live.
//
// The blast effect is copied from its template when the bomb is created and waits, silent and
// without particles, until the blast moves it to the grab point and plays every particle effect
// and sound in it: a blast in the middle of a fight builds and switches on nothing.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"

namespace lf {

class AudioSource;
class Collider;
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Renderer;

class Bomb : public Component {
    LF_COMPONENT(Bomb, Component)
public:
    // The armed light's blinks per second.
    static constexpr float kBlinkHz = 4.0f;

    // Scene data.
    ObjectTemplate explosionVFX;      // the blast effect
    Ref<Transform> grabObject;        // the bomb's grab point: the effect shows at its position
    Ref<MeshRenderer> mesh;           // the bomb's visible body
    Ref<Collider> bombCollider;       // the blast trigger
    Ref<Collider> grabObjectCollider; // the grab point's collider
    Ref<ParticleSystem> fuseSpark;    // optional: sparks at the fuse while armed
    Ref<Renderer> armedLight;         // optional: flashes armedColor while armed (its first slot)
    Color armedColor{0.9f, 0.12f, 0.06f, 1};

    // Hides the bomb and shows the blast effect at the grab point.
    void Explode();
    // Armed: the blast trigger is on and the bomb has not gone off.
    bool IsArmed() const;
    bool IsSpent() const { return spent_; }
    // The blast effect's copy, idle until the blast (none without a template).
    GameObject* Effect() const { return effect_.Get(); }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowArmed(bool armed);
    void SetLight(bool lit);

    Ref<GameObject> effect_;
    std::vector<Ref<ParticleSystem>> effectParticles_;
    std::vector<Ref<AudioSource>> effectSounds_;
    bool spent_ = false;
    bool shownArmed_ = false;
    Color lightOff_{0.2f, 0.2f, 0.2f, 1};  // the armed light's own colour, from the scene
};

}  // namespace lf
