/*
 * Keeps a list of grab point colliders up to date from trigger entries and exits, and answers
 * queries from it by filtering, without changing it. Awake empties the list and finds the box;
 * Start then sizes the box and marker from the reach, and UpdateColliderLength must run again
 * whenever the reach grows. An entry in the list means only that the collider entered, so both
 * queries test again whether it can be caught now.
 */
#include "combat/opponent_detector_collider.h"

#include <algorithm>

#include "combat/grab_object.h"
#include "combat/whip_reach.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"

namespace lf {

LF_REGISTER_COMPONENT(OpponentDetectorCollider)

namespace {
// Enough for every body of a busy arena; entry never allocates after creation below this.
constexpr size_t kExpectedCandidates = 32;
}  // namespace

void OpponentDetectorCollider::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("currentGrabbableSphere", currentGrabbableSphere);
    r.Field("killRange", killRange);
    r.Field("isMainPlayer", isMainPlayer);
    r.Field("whipLength", whipLength, FieldRange::AtLeast(0));
    r.State("detectedOpponents", detectedOpponents);
    r.State("currentCollider", currentCollider);
}

void OpponentDetectorCollider::Awake() {
    detectedOpponents.clear();
    detectedOpponents.reserve(kExpectedCandidates);
    currentCollider = GetComponent<BoxCollider>();
    if (!currentCollider)
        Log::Error("OpponentDetectorCollider on \"" + gameObject().name + "\": no BoxCollider on the same object");
}

// Sizing waits for Start because it needs the box that Awake looks up.
void OpponentDetectorCollider::Start() { UpdateColliderLength(); }

// Only the values along the reach change; the rest pass through. A reach of 9 gives a box 9 deep
// centred at z 4.5, so it spans 0 to 9, and a marker with y scale 1.8 at z 4.5.
OpponentDetectorCollider::Geometry OpponentDetectorCollider::GeometryFor(float reach, const Vec3& boxSize,
                                                                         const Vec3& boxCenter,
                                                                         const Vec3& markerScale,
                                                                         const Vec3& markerPosition) {
    return Geometry{
        .boxSize = {boxSize.x, boxSize.y, reach},
        .boxCenter = {boxCenter.x, boxCenter.y, reach * 0.5f},
        .markerScale = {markerScale.x, reach * 0.2f, markerScale.z},
        .markerPosition = {markerPosition.x, markerPosition.y, reach * 0.5f},
    };
}

void OpponentDetectorCollider::UpdateColliderLength() {
    // The player's own length replaces the field here, which is why PlayerController calls this
    // after lengthening the whip. Other characters keep the value set on the field.
    if (isMainPlayer) {
        if (const IWhipReach* player = gameObject().GetComponentInParent<IWhipReach>())
            whipLength = player->WhipLength();
        else
            Log::Error("OpponentDetectorCollider on \"" + gameObject().name +
                       "\": isMainPlayer is set but no player whip is found on it or its parents; the reach stays " +
                       std::to_string(whipLength));
    }
    BoxCollider* box = currentCollider.Get();
    Transform* marker = killRange.Get();
    // A missing box or marker gets placeholder inputs; the results computed from them are never
    // applied.
    const Geometry g = GeometryFor(whipLength, box ? box->Size() : Vec3(1), box ? box->Center() : Vec3(0),
                                   marker ? marker->LocalScale() : Vec3(1),
                                   marker ? marker->LocalPosition() : Vec3(0));
    if (box) {
        box->SetSize(g.boxSize);
        box->SetCenter(g.boxCenter);
    }
    if (marker) {
        marker->SetLocalScale(g.markerScale);
        marker->SetLocalPosition(g.markerPosition);
    }
}

void OpponentDetectorCollider::Update() {
    if (Transform* marker = killRange.Get()) {
        Vec3 p = marker->LocalPosition();
        // Only z is rewritten each frame, so x and y may be moved elsewhere; the marker's scale
        // and the box change in UpdateColliderLength alone.
        p.z = whipLength * 0.5f;
        marker->SetLocalPosition(p);
    }
}

void OpponentDetectorCollider::OnTriggerEnter(Collider& other) {
    if (currentGrabbableSphere == &other) return;
    // One entry per collider lets OnTriggerExit remove it completely with a single erase.
    if (std::any_of(detectedOpponents.begin(), detectedOpponents.end(), [&](const Ref<Collider>& c) { return c == &other; }))
        return;
    // Entries of destroyed bodies are dropped here rather than at look-up, which must not
    // change the list.
    std::erase_if(detectedOpponents, [](const Ref<Collider>& c) { return !c || !c->gameObject().Alive(); });
    detectedOpponents.emplace_back(&other);
}

void OpponentDetectorCollider::OnTriggerExit(Collider& other) {
    auto it = std::find_if(detectedOpponents.begin(), detectedOpponents.end(),
                           [&](const Ref<Collider>& c) { return c == &other; });
    // Erasing keeps the order of the rest, on which GetOpponent's earliest-first choice depends. A
    // collider that was never recorded is ignored.
    if (it != detectedOpponents.end()) detectedOpponents.erase(it);
}

namespace {

// A grab point that is not to be caught now, wherever it is: a body on its way back.
bool Uncatchable(const GameObject& o) {
    const GrabObject* point = o.GetComponent<GrabObject>();
    // An object without a GrabObject counts as catchable.
    return point && !point->IsCatchable();
}

}  // namespace

// Unfit entries are skipped but keep their place: with A before B, B is returned while A is
// uncatchable, and A again once it recovers.
GameObject* OpponentDetectorCollider::GetOpponent() const {
    for (const Ref<Collider>& c : detectedOpponents) {
        Collider* collider = c.Get();
        // A switched-off grab point (a spent bomb's) is out of reach: the physics reports no
        // exit for a collider that leaves by being disabled.
        if (collider && collider->gameObject().Alive() && collider->IsActiveAndEnabled() &&
            !Uncatchable(collider->gameObject()))
            return &collider->gameObject();
    }
    return nullptr;
}

bool OpponentDetectorCollider::IsOpponentStillInRange(const GameObject* opponent) const {
    // Repeats GetOpponent's tests before the look-up, since a dead, disabled or uncatchable
    // opponent can still be listed.
    if (!opponent || !opponent->Alive() || Uncatchable(*opponent)) return false;
    const Collider* first = opponent->GetComponent<Collider>();
    if (!first || !first->IsActiveAndEnabled()) return false;
    return std::any_of(detectedOpponents.begin(), detectedOpponents.end(),
                       [&](const Ref<Collider>& c) { return c.Get() == first; });
}

}  // namespace lf
