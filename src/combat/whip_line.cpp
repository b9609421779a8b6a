/*
 * Shapes a line renderer into a whip: a curve to a held captive, a straight lash, or an end
 * rolling back to the hand. DisappearLine only sets rollWhip to 1; the retract itself advances
 * inside Step, so the owner must keep calling Step each frame for the line to vanish. Whether the
 * line uses world or local space, as set by the last draw, decides how Retract finds the tip.
 */
#include "combat/whip_line.h"

#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/render/line_renderer.h"

namespace lf {

void WhipLine::ReflectFields(Reflector& r) {
    r.Field("line", line);
    r.Field("lineStartPos", handle);
    r.Field("endLine", endLine);
    r.Field("Point2Pos", Point2Pos);
    r.Field("roll", roll);
    r.Field("whipBody", whipBody);
    r.Field("whipWaist", whipWaist);
    r.State("Point2", Point2);
    r.State("throwEndPos", throwEndPos);
    r.State("rollWhip", rollWhip);
}

int WhipLine::SampleCurve(const Vec3& p0, const Vec3& control, const Vec3& target,
                          std::array<Vec3, kCurvePoints>& out) {
    int n = 0;
    for (float t = 0; t <= 1.0f && n < kCurvePoints; t += kCurveStep) {
        // Two blends along the legs and one between them give the curve point. From (0, 0, 0) by
        // control (0, 0, 2) to (4, 0, 2), t = 0.5 gives a = (0, 0, 1), b = (2, 0, 2) and the
        // sample (1, 0, 1.5).
        const Vec3 a = p0 + (control - p0) * t;
        const Vec3 b = control + (target - control) * t;
        out[static_cast<size_t>(n++)] = a + (b - a) * t;
    }
    return n;
}

void WhipLine::DrawLine(const Vec3& target) {
    LineRenderer* l = line.Get();
    const Transform* h = handle.Get();
    const Transform* e = endLine.Get();
    if (!l || !h || !e) return;
    l->useWorldSpace = true;
    const Vec3 p0 = h->Position();
    // The clamp keeps the control point between the handle and the hold point, whatever fraction
    // the scene gives.
    Point2 = p0 + (e->Position() - p0) * math::Clamp01(Point2Pos);
    const int n = SampleCurve(p0, Point2, target, samples_);
    l->SetPositionCount(n);
    for (int i = 0; i < n; ++i) l->SetPosition(i, samples_[static_cast<size_t>(i)]);
}

void WhipLine::DrawLocalLine(float length) {
    LineRenderer* l = line.Get();
    if (!l) return;
    l->useWorldSpace = false;
    l->SetPositionCount(2);
    // Kept because Retract later shortens the lash from this end.
    throwEndPos = Vec3(0, 0, length);
    l->SetPosition(0, Vec3(0));
    l->SetPosition(1, throwEndPos);
}

void WhipLine::DisappearLine() {
    const LineRenderer* l = line.Get();
    // A line already cut to one point does not start a second retract, while a call during a
    // running one starts it over from full length.
    if (l && l->PositionCount() > 1) rollWhip = 1;
}

bool WhipLine::Step(const WhipHolder& holder, std::int64_t frame, int lookEvery, float dt) {
    // The first test also guards the remainder from a division by zero; a lookEvery of 0 means no
    // look frames.
    const bool lookFrame = lookEvery > 0 && frame % lookEvery == 0;
    if (lookFrame)
        if (GameObject* waist = whipWaist.Get())
            waist->SetActive(holder.state == CharacterState::IsGrabbed && holder.isRagdoll);
    if (holder.state == CharacterState::GrabbedOpponent && holder.grabObject && holder.grabReady)
        DrawLine(holder.grabObject->Position());
    Retract(dt);
    return lookFrame;
}

void WhipLine::Retract(float dt) {
    LineRenderer* l = line.Get();
    if (rollWhip <= 0 || !l || l->PositionCount() < 2) return;
    GameObject* r = roll.Get();
    if (r) r->SetActive(true);
    const float k = math::Clamp01(rollWhip);
    if (l->useWorldSpace) {
        // The curve is dropped at once for a straight line, whose tip slides from the hold point
        // to the handle as rollWhip falls; with no endLine the tip sits at the hand.
        l->SetPositionCount(2);
        const Vec3 s = handle ? handle->Position() : l->GetPosition(0);
        const Vec3 e = endLine ? endLine->Position() : s;
        const Vec3 tip = s + (e - s) * k;
        l->SetPosition(1, tip);
        if (r) r->transform().SetPosition(tip);
    } else {
        const Vec3 tip = throwEndPos * k;
        l->SetPosition(1, tip);
        if (r) r->transform().SetLocalPosition(tip);
    }
    const float u = math::Clamp01(1 - rollWhip);
    // The roll grows as the whip winds in: at rollWhip 0.25, u is 0.75 and the scale 1.25.
    if (r) r->transform().SetLocalScale(Vec3(kRollStartScale + (kRollEndScale - kRollStartScale) * u));
    // Lowered after drawing, so the first frame shows the full length. At 60 frames a second each
    // step takes about 0.133, and the eighth ends the retract.
    rollWhip -= kRetractRate * dt;
    if (rollWhip <= 0) {
        // A single point draws nothing, and it also makes DisappearLine and Retract treat the whip
        // as put away.
        l->SetPositionCount(1);
        if (GameObject* body = whipBody.Get()) body->SetActive(true);
        if (r) r->SetActive(false);
    }
}

}  // namespace lf
