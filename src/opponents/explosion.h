#pragma once
// A bomb's blast trigger and the blast itself. Once a holder has let the bomb go the trigger
// is enabled (armed); the first collider other than the bomb's own grab point that touches it
// sets the bomb off: every body whose grab point is in the blast sphere is knocked out, every
// rigid body found there is pushed away with an explosion impulse falling off with distance,
// the bomb hides and shows its blast effect, and the main camera shakes.
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/layer_mask.h"

namespace lf {

class Bomb;
class Collider;

class Explosion : public Component {
    LF_COMPONENT(Explosion, Component)
public:
    // The camera shake of a blast.
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kShakeStrength = 3.0f;
    static constexpr int kShakeVibrato = 50;
    static constexpr float kShakeRandomness = 90.0f;
    // Colliders one blast can reach without the query growing its buffer.
    static constexpr size_t kExpectedColliders = 64;

    // Scene data.
    float power = 5.0f;    // strength of the explosion impulse
    float radius = 1.0f;   // of the blast sphere and the impulse, in world units
    float upForce = 1.0f; // the push is aimed from this far below the centre, so bodies are lifted
    Ref<Collider> selfGrabObject;  // the bomb's own grab point: never sets it off, never hit
    LayerMask layerMask;           // layers the blast searches
    Ref<Bomb> parentBomb;

    // Knocks out and pushes what is in the blast sphere.
    void Explode();

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void KnockOut(Collider& grabPoint);
    static bool Catchable(const Collider& c);
    static void ShakeMainCamera();

    std::vector<Collider*> found_;   // the last blast's colliders, reused
};

}  // namespace lf
