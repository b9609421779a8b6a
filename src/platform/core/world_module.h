#pragma once
// A subsystem that joins the frame: physics, navigation, UI input, tweens, rendering. The world
// calls the hooks in frame order; see docs/architecture.md.
#include <memory>
#include <span>

#include "platform/core/result.h"

namespace lf {

class GameObject;
class Scene;
class World;

class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual void FixedStep(float dt) {}          // after components' FixedUpdate
    virtual void BeforeUpdate(float dt) {}       // input and pointer events
    virtual void AfterRoutines(float dt) {}      // tweens
    virtual void Animate(float dt) {}            // animation and its clip events
    virtual void AfterLateUpdate(float dt) {}    // rendering
    virtual void OnSceneLoaded(Scene& scene) {}  // after the scene's objects got Awake/OnEnable
    virtual void OnObjectDestroyed(GameObject& object) {}  // at once, for every object removed
    virtual void OnParentChanged(GameObject& object) {}    // at once, for every SetParent
    virtual void OnSceneUnloading() {}           // before a scene load destroys the old objects
    // A built scene, before it replaces the loaded one (its objects are in no world yet): a
    // module refuses what it could not run, and the loaded scene stays.
    virtual Result<> CheckNewScene(std::span<const std::unique_ptr<GameObject>> objects) const { return {}; }
};

}  // namespace lf
