#pragma once
// The engine instance: objects and scenes, the frame loop, the clock, the scheduler, modules
// and services. One world is current at a time; game code reaches it through World::Current().
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/build_list.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/hook_list.h"
#include "platform/core/object_template.h"
#include "platform/core/result.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"
#include "platform/core/world_module.h"

namespace lf {

class Preferences;
class Analytics;
class LayerTable;

struct WorldOptions {
    std::filesystem::path assetsDir;  // empty: found next to the program or in the source tree
    BuildList build;                  // empty: assets/build.json
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // --- objects
    // A new active object, a root of the active scene or a child of `parent`. Components added
    // to it get Awake/OnEnable at once.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Takes effect at the end of the frame (or after `delay` seconds). Objects or components.
    void Destroy(Object* target, float delay = 0);
    // Takes effect at once: the target reads as destroyed immediately.
    void DestroyImmediate(Object* target);
    void DontDestroyOnLoad(GameObject* object);
    // A copy of a template or of a live object, as a child of `parent` (or a root of the active
    // scene). Returns null and logs when the template does not build.
    GameObject* Instantiate(const ObjectTemplate& tmpl, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // An object of the loaded scenes by path "Root/Child", active or not.
    GameObject* Find(std::string_view path) const;
    // The first active, enabled component of type T in the loaded scenes.
    template <class T>
    T* FindObjectOfType() const;
    // The first active object of the loaded scenes carrying `tag`, in creation order, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    // Counts the objects given another parent (or none), ever: what a module that keeps data
    // built from the hierarchy compares to know it still holds.
    std::uint64_t ParentChanges() const { return parentChanges_; }

    // --- scenes
    const BuildList& Build() const { return options_.build; }
    const std::filesystem::path& AssetsDir() const { return options_.assetsDir; }
    // Where scenes of this world find their templates: the build list's own templates/ folder,
    // then the game's assets/templates.
    std::vector<std::filesystem::path> TemplateFolders() const;
    // Replaces the loaded scene at the end of this frame.
    void LoadScene(int buildIndex);
    // Replaces the loaded scene now. On failure the old scene stays, nothing of the new one is
    // built, and the failure names the file, the object path and the field.
    Result<> LoadSceneNow(int buildIndex);
    // Loads a scene file or parsed JSON that is not in the build list (tools and tests).
    Result<> LoadSceneFile(const std::filesystem::path& file, int buildIndex);
    Result<> LoadSceneJson(const nlohmann::json& doc, const std::string& name, int buildIndex);
    Scene* ActiveScene() { return active_.get(); }
    const Scene* ActiveScene() const { return active_.get(); }
    Scene& PersistentScene() { return *persistent_; }
    // The active scene, then the persistent one when it holds anything.
    std::vector<const Scene*> LoadedScenes() const;
    // A failed scene load during play, or scene data that leaves nothing to play; the program
    // exits with status 2 when it is set.
    const std::string& FatalError() const { return fatalError_; }
    // Ends the run with `error`: the first one reported is kept for the program to say as it
    // exits, later ones are logged.
    void ReportFatalError(const DataError& error);
    const LayerTable& Layers() const { return *layers_; }
    // assets/project.json as read at start (layers, physics settings); null when absent or broken.
    const nlohmann::json* ProjectSettings() const { return project_.get(); }

    // --- frame
    // One frame of `frameSeconds` (unscaled): fixed steps, input, update, routines, tweens,
    // animation, late update, render, end of frame.
    void Step(float frameSeconds);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- modules
    template <class M, class... Args>
    M& AddModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *m;
        modules_.push_back({std::type_index(typeid(M)), std::move(m)});
        return ref;
    }
    template <class M>
    M* GetModule() const {
        for (const auto& [type, m] : modules_)
            if (type == std::type_index(typeid(M))) return static_cast<M*>(m.get());
        return nullptr;
    }

    // --- services
    Preferences& Prefs() { return *prefs_; }
    Analytics& GetAnalytics() { return *analytics_; }
    void SetPreferences(std::unique_ptr<Preferences> prefs);
    void SetAnalytics(std::unique_ptr<Analytics> analytics);

private:
    // What objects, components and transforms tell their world; nothing else calls these.
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void AdoptStaged(std::vector<std::unique_ptr<GameObject>>& staged, GameObject* root, Transform* parent);
    void OnActivationChanged(GameObject& object);  // after SetActive changed activeInHierarchy
    void ComponentAdded(Component& c);
    void ComponentEnabledChanged(Component& c);
    void RootsChanged(GameObject& object, Transform* oldParent);

    void FlushStarts();
    // A component is in the list of each frame hook its type overrides while it is started,
    // enabled on an active object, not idle and alive; called wherever one of those changes.
    void SyncHooks(Component& c);
    void AdoptObject(std::unique_ptr<GameObject> object);  // joins objects_, in creation order
    void ActivateTree(GameObject& object);  // Awake/OnEnable for what just became active
    void DeactivateTree(GameObject& object);
    // Appends the object's children to treeScratch_ and returns where they start.
    size_t StackChildren(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void EndOfFrame();
    Result<> ReplaceScene(const nlohmann::json& doc, const std::string& name, const std::string& path, int buildIndex);
    void Sweep();
    template <class Fn>
    void ForEachModule(Fn&& fn);

    WorldOptions options_;
    Clock clock_;
    Scheduler scheduler_;
    std::unique_ptr<LayerTable> layers_;
    std::unique_ptr<nlohmann::json> project_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::uint32_t nextObjectOrder_ = 0;
    std::uint64_t parentChanges_ = 0;
    HookList fixedUpdates_, updates_, lateUpdates_;
    // Scratch of the tree walks, kept between frames so that activations and removals during
    // play allocate nothing. Nested walks stack above the outer walk's part.
    std::vector<Transform*> treeScratch_;
    std::vector<Transform*> walkScratch_;
    std::vector<GameObject*> destroyScratch_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Object*> pendingDestroy_;
    std::vector<std::shared_ptr<Life>> destroyLives_;  // parallel to pendingDestroy_
    bool sweepNeeded_ = false;
    std::vector<Object*> dueDestroy_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldModule>>> modules_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Analytics> analytics_;
    int pendingLoad_ = -1;
    bool stepping_ = false;
    double fixedAccumulator_ = 0;
    std::string fatalError_;
    World* previous_ = nullptr;
};

template <class T>
T* World::FindObjectOfType() const {
    for (const auto& o : objects_) {
        if (!o->Alive() || !o->ActiveInHierarchy()) continue;
        for (const auto& c : o->Components())
            if (c->Alive() && c->Enabled())
                if (T* t = ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
}

}  // namespace lf
