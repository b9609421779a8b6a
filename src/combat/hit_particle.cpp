/*
 * Plays an effect on trigger entry, using the owning character found in Awake to decide whether
 * the body is limp.
 */
#include "combat/hit_particle.h"

#include "platform/core/field_traits.h"
#include "platform/render/particle_system.h"

namespace lf {

LF_REGISTER_COMPONENT(HitParticle)

void HitParticle::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("hitParticle", hitParticle);
    r.State("cController", cController);
}

void HitParticle::Awake() { cController = gameObject().GetComponentInParent<ICharacterController>(); }

void HitParticle::OnTriggerEnter(Collider& other) {
    ICharacterController* character = cController.Get();
    // Limpness is judged at the moment of entry: a collider already inside when the body goes limp
    // plays nothing until it leaves and enters again.
    if (!character || !character->IsRagdoll()) return;
    if (ParticleSystem* effect = hitParticle.Get()) effect->Play();
}

}  // namespace lf
