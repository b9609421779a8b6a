#pragma once
// A character's whip as its line renderer draws it, in three shapes: the curve (13 points in
// world space from the hand to the captive, redrawn every frame while held), the straight whip
// (2 points in the line's own space, lashed at nothing) and the retract (the end rolled back
// into the hand over 1/8 s, then the line hidden). The player, the opponents and the bosses
// each own one and register its fields under their own names; the algorithm is the same.
#include <array>
#include <cstdint>

#include "combat/character_state.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace lf {

class GameObject;
class LineRenderer;
class Reflector;
class Transform;

// What the whip step reads of its character each frame.
struct WhipHolder {
    CharacterState state = CharacterState::Normal;
    bool isRagdoll = false;
    const Transform* grabObject = nullptr;  // the captive's grab point, if any
    bool grabReady = false;                 // the whip has reached the captive
};

class WhipLine {
public:
    static constexpr int kCurvePoints = 13;
    // One twelfth in single precision: accumulated from 0 it gives exactly 13 samples.
    static constexpr float kCurveStep = 0.083333336f;
    // rollWhip falls by this much per second: a retract lasts 1/8 s.
    static constexpr float kRetractRate = 8.0f;
    static constexpr float kRollStartScale = 0.5f;
    static constexpr float kRollEndScale = 1.5f;
    // The straight whip is this much shorter than the whip's length.
    static constexpr float kStraightShortfall = 3.33f;
    static float StraightLength(float whipLength) { return whipLength - kStraightShortfall; }

    // Scene data; the owner names them in its Reflect through ReflectFields.
    Ref<LineRenderer> line;
    Ref<Transform> handle;   // the whip's handle in the hand
    Ref<Transform> endLine;  // the hold point in front of the character
    float Point2Pos = 0.5f;  // the control point's fraction from the handle to endLine
    Ref<GameObject> roll;       // the rolled end, shown only while retracting
    Ref<GameObject> whipBody;   // the whip as carried, hidden while it is out
    Ref<GameObject> whipWaist;  // the whip wound round this character while it is a limp captive

    // State.
    Vec3 Point2{0};
    Vec3 throwEndPos{0};
    float rollWhip = 0;

    // Registers the fields above; the handle is lineStartPos in scene files.
    void ReflectFields(Reflector& r);

    // The curve from the handle to `target` (world space), bent toward the control point.
    void DrawLine(const Vec3& target);
    // The straight whip, `length` ahead along the line's forward axis.
    void DrawLocalLine(float length);
    // Starts the retract if a whip is out (more than one point).
    void DisappearLine();
    bool Retracting() const { return rollWhip > 0; }

    // The per-frame step. On frames whose number is divisible by `lookEvery` the wound whip is
    // shown exactly while the character is a limp captive; the return says whether this was
    // such a frame (the player updates its markers on the same ones). Then the curve is
    // refreshed while holding, then a running retract advances by `dt`.
    bool Step(const WhipHolder& holder, std::int64_t frame, int lookEvery, float dt);

    // The 13 samples of the quadratic curve p0 -> control -> target, with t accumulated in
    // single precision as the drawing does. Returns how many were written.
    static int SampleCurve(const Vec3& p0, const Vec3& control, const Vec3& target,
                           std::array<Vec3, kCurvePoints>& out);

private:
    void Retract(float dt);
    std::array<Vec3, kCurvePoints> samples_{};
};

}  // namespace lf
