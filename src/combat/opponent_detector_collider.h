#pragma once
// The detection box: a trigger reaching forward from the character as far as its whip. It keeps
// the grab points inside it in the order they entered and answers with the earliest one still
// there; there is no nearest-first choice. It also sizes and places the kill range marker.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class BoxCollider;
class Collider;

class OpponentDetectorCollider : public Component {
    LF_COMPONENT(OpponentDetectorCollider, Component)
public:
    // The owner's own grab point collider: never recorded, so a character never picks itself.
    Ref<Collider> currentGrabbableSphere;
    // The marker that shows the reach on the ground; optional.
    Ref<Transform> killRange;
    // Take the reach from the player's whip (an IWhipReach in this object or its parents).
    bool isMainPlayer = false;
    // The reach in world units: the depth of the box.
    float whipLength = 9.0f;
    // The candidates in order of entry. Destroyed ones may linger and are skipped.
    std::vector<Ref<Collider>> detectedOpponents;
    // The box, found at creation on this object.
    Ref<BoxCollider> currentCollider;

    // Re-derives the box and the marker from the reach.
    void UpdateColliderLength();
    // The object of the first live candidate that may be caught, or null.
    GameObject* GetOpponent() const;
    // Whether the first collider on `opponent` is among the candidates.
    bool IsOpponentStillInRange(const GameObject* opponent) const;

    // The box spans from the detector forward to the reach: depth `reach`, centred at half.
    struct Geometry {
        Vec3 boxSize;
        Vec3 boxCenter;
        Vec3 markerScale;
        Vec3 markerPosition;
    };
    static Geometry GeometryFor(float reach, const Vec3& boxSize, const Vec3& boxCenter, const Vec3& markerScale,
                                const Vec3& markerPosition);

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace lf
