#pragma once
// A throwing range for the body template: a holder catches a body 4 m ahead, pulls it to its hold
// point, and lets go with the throw's impulse, 500 along the holder's up, on the grab point. The
// holder may first turn (the player's stick turn) or spin (an opponent's fling), which gives the
// captive its sideways speed. Shared by the body tests and bench/bench_body.cpp, which both see labs/.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "combat/grab_object.h"
#include "combat/ragdoll_body.h"
#include "platform/core/world.h"
#include "platform/physics/configurable_joint.h"
#include "platform/physics/rigidbody.h"

namespace lf::throwlab {

enum class Release {
    Still,    // from a settled hold, as the player's throw without turning
    Turning,  // six frames into the player's 180-degree stick turn
    Spun,     // after an opponent's 360-degree spin of 0.7 s
};

struct Figures {
    float releaseHeight = 0;  // hip height when let go
    float peakHeight = 0;     // highest hip height of the flight
    float distance = 0;       // hip travel over the ground, release to rest
    float landing = -1;       // seconds from release until a part first comes down to the floor; -1: never
    float landingDistance = 0;  // hip travel over the ground, release to that landing
    float timeToRest = -1;    // seconds from release until every part is slower than 0.1 m/s; -1: never
    float widestGap = 0;      // largest joint separation after release, metres
    float fastest = 0;        // highest part speed after release
    bool finite = true;
    std::string error;        // why the range did not load, if it did not

    // Seconds from the first landing until every part is slower than 0.1 m/s: how long the
    // body takes to settle once it is down, however long it flew. -1: it never landed or rested.
    float SettleTime() const { return landing >= 0 && timeToRest >= landing ? timeToRest - landing : -1; }
};

// A part whose centre is this close to the floor touches it (the limbs are at most about 0.2 m
// thick); once every part is higher than this the body has left the ground.
inline constexpr float kOnFloor = 0.3f;

inline const char* kRange = R"({"objects":[
  {"name":"Ground","tag":"Ground","layer":"Ground",
   "components":[{"type":"BoxCollider","fields":{"size":[400,1,400],"center":[0,-0.5,0]}}]},
  {"name":"Holder","children":[{"name":"HoldPivot","position":[0,1.5,0],"children":[{"name":"EndLine"}]}]},
  {"name":"Body","template":"humanoid","position":[0,0,4],"rotation":[0,180,0]}]})";

inline Figures Throw(World& world, Release release, float seconds = 12) {
    Figures out;
    if (const Result<> loaded = world.LoadSceneJson(nlohmann::json::parse(kRange), "throw range", 1); !loaded) {
        out.error = loaded.Message();
        out.finite = false;
        return out;
    }
    const float dt = 1.0f / 60;
    auto frame = [&] { world.Step(dt); };
    for (int i = 0; i < 10; ++i) frame();
    Transform& holder = world.Find("Holder")->transform();
    Transform& endLine = world.Find("Holder/HoldPivot/EndLine")->transform();
    GameObject& point = *world.Find("Body/GrabPoint");
    GrabObject& grab = *point.GetComponent<GrabObject>();
    Rigidbody& grabBody = *point.GetComponent<Rigidbody>();
    RagdollBody& body = *world.Find("Body")->GetComponent<RagdollBody>();
    Transform& hip = *body.hip.Get();

    // Each joint's pivot on its connected limb (the limb's parent bone) in the standing pose.
    std::vector<std::pair<ConfigurableJoint*, Vec3>> joints;
    {
        std::vector<ConfigurableJoint*> all;
        hip.gameObject().GetComponentsInChildren<ConfigurableJoint>(all);
        for (ConfigurableJoint* j : all)
            joints.push_back({j, j->transform().LocalPosition() + j->transform().LocalRotation() * j->Anchor()});
    }

    // The catch: the hold point straight ahead at the captive's distance, the grab point kinematic.
    endLine.SetPosition(point.transform().Position());
    endLine.SetLocalPosition({0, 0, endLine.LocalPosition().z});
    grab.SetIsGrabbed(true);
    grabBody.SetIsKinematic(true);
    body.SetLimp(true);
    grab.followingObject = &endLine;
    for (int i = 0; i < 90; ++i) frame();

    const Quat start = holder.Rotation();
    if (release == Release::Turning) {
        const Quat target = start * math::AngleAxis(180, math::Up);
        for (int i = 0; i < 6; ++i) {
            holder.SetRotation(glm::slerp(holder.Rotation(), target, 10 * dt));
            frame();
        }
    } else if (release == Release::Spun) {
        const int frames = static_cast<int>(0.7f / dt + 0.5f);
        for (int i = 1; i <= frames; ++i) {
            holder.SetRotation(start * math::AngleAxis(360.0f * i / frames, math::Up));
            frame();
        }
    }

    // The throw.
    grabBody.SetIsKinematic(false);
    grab.followingObject.Reset();
    grab.SetIsGrabbed(false);
    grabBody.AddForce(holder.Up() * 500.0f, ForceMode::Impulse);

    const Vec3 released = hip.Position();
    out.releaseHeight = released.y;
    int still = 0;
    bool airborne = false;
    const int total = static_cast<int>(seconds / dt);
    for (int f = 0; f < total; ++f) {
        frame();
        out.peakHeight = std::max(out.peakHeight, hip.Position().y);
        float fastest = glm::length(grabBody.Velocity());
        float lowest = grabBody.transform().Position().y;
        for (const Ref<Rigidbody>& rb : body.Bodies()) {
            fastest = std::max(fastest, glm::length(rb->Velocity()));
            lowest = std::min(lowest, rb->transform().Position().y);
            out.finite = out.finite && math::IsFinite(rb->transform().Position());
        }
        // Landed: down on the floor after having left it (a held body's feet may hang near it).
        airborne = airborne || lowest > kOnFloor;
        if (airborne && out.landing < 0 && lowest <= kOnFloor) {
            out.landing = (f + 1) * dt;
            Vec3 flown = hip.Position() - released;
            flown.y = 0;
            out.landingDistance = glm::length(flown);
        }
        for (const auto& [j, restLocal] : joints) {
            // Both limbs' views of the joint's pivot, in the connected limb's frame.
            const Transform& other = j->ConnectedBody()->transform();
            const Vec3 pivot = other.InverseTransformPoint(j->transform().TransformPoint(j->Anchor()));
            out.widestGap = std::max(out.widestGap, glm::length(pivot - restLocal));
        }
        out.fastest = std::max(out.fastest, fastest);
        if (fastest < 0.1f) {
            // At rest from the end of the first of 30 still frames in a row (frame f ends at (f + 1) dt).
            if (++still == 30 && out.timeToRest < 0) out.timeToRest = (f - 28) * dt;
        } else {
            still = 0;
        }
    }
    Vec3 travel = hip.Position() - released;
    travel.y = 0;
    out.distance = glm::length(travel);
    return out;
}

}  // namespace lf::throwlab
