#pragma once
// The player's character. Joystick releases become whip attacks: with nobody in reach the whip
// lashes at nothing; with a body in reach the player turns to it, the whip catches it, the limp
// captive is pulled to the hold point, and the next release hurls it. The player can itself be
// caught and thrown, and stands up 3 s after it first lands. Walking is CharacterMovement's.
#include "combat/whip_character.h"
#include "combat/whip_reach.h"
#include "platform/core/event.h"
#include "platform/core/static_instance.h"

namespace lf {

class PlayerController : public WhipCharacter, public IWhipReach {
    LF_COMPONENT(PlayerController, WhipCharacter)
public:
    // The level's player: the first one created while no live player is registered.
    static inline StaticInstance<PlayerController> Instance;
    // What each IncreaseWhipLength adds to the reach.
    static inline float WhipLengthFactor = 0.5f;
    // The markers and the wound whip are refreshed on every this many frames.
    static constexpr int kLookEvery = 6;

    // Tuning, seconds unless said. Straight up along the player's up, given to a thrown captive's
    // grab point, newton-seconds.
    float throwImpulse = 500.0f;
    // After the first ground contact of a fall the player stands up this much later.
    float unragdollDelay = 3.0f;
    // How long the turn toward a caught body takes.
    float turnToTargetSeconds = 0.1f;

    // Scene data beside the body, the whip and the particles.
    float whipLength = 7.0f;
    // Bought in the shop (1: as bare hands). Pull: how much faster the whip lands on its target
    // and pulls it in (the lash plays this much faster); the held captive trails the hold point
    // as before, so the swing that flings it keeps its speed. Throw: the throw's push, upward as
    // throwImpulse and, beyond bare hands, throwImpulse × (throwStrength − 1) straight away from
    // the player, so a stronger throw sends the captive farther out.
    float pullStrength = 1.0f;
    float throwStrength = 1.0f;
    Ref<ParticleSystem> winVFX;
    Ref<GameObject> footSign;
    bool cameraShouldFollowThrowObject = true;

    // What the player tells those above it: the tutorial, the camera.
    Event OnCaught;  // the whip has caught a body and holds it
    Event OnThrew;   // a captive was hurled; LastThrown() is its grab point
    Transform* LastThrown() const { return lastThrown_.Get(); }

    // A blast knocks the player down; it stands up as after a fall (see the .cpp).
    void MakeDead() override;
    void MakeRagdoll(bool ragdoll) override;

    // IWhipReach: the detection box reads the reach from here.
    float WhipLength() const override { return whipLength; }

    // The joystick.
    void OnJoystickMouseDown();
    void OnJoystickMouseUp();
    // Animation events, also reached by name.
    void ThrowWhip();
    void ThrowWhipAndGrab();
    void OnMiddleThrowAnimation();
    void EndThrowAnimation();
    // Invoked by name 3 s after the first ground contact of a fall.
    void MakeUnragdoll();

    // The victory animation; the death zone runs the rest of the win.
    void Win();
    // Each opponent out and each gem collected lengthen the whip.
    void IncreaseWhipLength();
    // Adds `metres` to the reach, the detection box and its marker following at once.
    void LengthenWhip(float metres);

    void LetGoOf(const ICharacterController& body) override;

    void DrawLocalLine() { whip.DrawLocalLine(WhipLine::StraightLength(whipLength)); }
    void DisappearLine() { whip.DisappearLine(); }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    void OnGroundDetected() override;
    void OnStoodUp() override;

private:
    void ThrowOpponent();
    // The throw's impulse on a captive whose grab point is at `captive`.
    Vec3 ThrowPush(const Vec3& captive) const;
    // Lets the held captive go where it is: limp, free and falling, without the throw's push.
    void LetGoOfCaptive();
    // Frees the target of a lash whose whip has not reached it.
    void CancelLash();
    // Whether a captive hangs on this whip's hold point.
    bool HoldsCaptive() const;
    // Lets go of whatever the whip has or is reaching for, and retracts it.
    void PutWhipAway();
    void SetAnimBool(const char* name, bool value);
    void SetAnimTrigger(const char* name);
    void PlayWhipSound();

    bool knockedOut_ = false;  // by a blast, until it stands up
    Ref<Transform> lastThrown_;
    bool lashing_ = false;  // a target is chosen and the whip has not reached it yet
};

}  // namespace lf
