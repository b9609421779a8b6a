/*
 * Owns a world's objects, scenes, modules and services and drives them frame by frame. Objects
 * come in through AdoptObject, wake in ActivateTree or ComponentAdded, get their Start from the
 * pendingStart_ queue, and join the per-frame hook lists through SyncHooks. Destruction has two
 * stages: callbacks run and the object is marked dead, then Sweep frees the memory. Destroy and
 * LoadScene only record a request, which EndOfFrame carries out once the frame's updates are over.
 * Callbacks may create, destroy or deactivate objects at nearly every step, so the loops go by
 * index and test again after each call.
 */
#include "platform/core/world.h"

#include "platform/core/static_instance.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/json_file.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/core/scene_builder.h"
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"

namespace lf {

namespace {
// Each world puts itself here when made and restores the one before it when it ends, so nested
// worlds must end in the reverse order of their making. Step and ReplaceScene also swap themselves
// in while they run.
World* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 17;  // a third of a second of 50 Hz steps
}  // namespace

World* World::Current() { return g_current; }

World::World(WorldOptions options) : options_(std::move(options)) {
    previous_ = g_current;
    g_current = this;
    if (options_.assetsDir.empty()) options_.assetsDir = FindAssetsDir();
    layers_ = std::make_unique<LayerTable>();
    const auto project = options_.assetsDir / "project.json";
    // The file is optional, and a bad one is logged without stopping construction. project_ is set
    // only when the file both parses and loads into the layer table.
    if (std::filesystem::exists(project)) {
        Result<nlohmann::json> doc = ReadJsonFile(project, JsonLimits{kMaxSmallFileBytes});
        if (!doc) Log::Error(doc.Message());
        else if (const Result<> loaded = layers_->Load(*doc, project.string()); !loaded) Log::Error(loaded.Message());
        else project_ = std::make_unique<nlohmann::json>(std::move(doc).Value());
    }
    // A build list given in the options wins; build.json is read only when that list has no
    // scenes.
    if (options_.build.scenes.empty()) {
        const auto build = options_.assetsDir / "build.json";
        if (std::filesystem::exists(build)) {
            Result<BuildList> list = BuildList::Load(build);
            if (list) options_.build = std::move(list).Value();
            else Log::Error(list.Message());
        }
    }
    active_ = std::make_unique<Scene>();
    active_->name = "Untitled";
    persistent_ = std::make_unique<Scene>();
    persistent_->name = "DontDestroyOnLoad";
    persistent_->persistent = true;
    prefs_ = std::make_unique<MemoryPreferences>();
    analytics_ = std::make_unique<RecordingAnalytics>();
    // Starting room, not limits: it spares the early frames the cost of growing these lists.
    objects_.reserve(1024);
    pendingStart_.reserve(256);
    pendingDestroy_.reserve(64);
    dueDestroy_.reserve(64);
    destroyLives_.reserve(64);
    treeScratch_.reserve(256);
    walkScratch_.reserve(256);
    destroyScratch_.reserve(256);
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) list->Reserve(1024);
}

World::~World() {
    // Objects go first, while modules and services they talk to still exist.
    for (Scene* s : {active_.get(), persistent_.get()}) {
        // A copy, because DestroyNow erases each root from s->roots_ as it goes.
        const std::vector<GameObject*> roots = s->roots_;
        for (GameObject* r : roots) DestroyNow(*r);
    }
    objects_.clear();
    scheduler_.Clear();
    modules_.clear();
    StaticInstanceBase::ClearAllOf(*this);
    g_current = previous_;
}

void World::SetPreferences(std::unique_ptr<Preferences> prefs) { prefs_ = std::move(prefs); }
void World::SetAnalytics(std::unique_ptr<Analytics> analytics) { analytics_ = std::move(analytics); }

// ---------------------------------------------------------------- objects

void World::AdoptObject(std::unique_ptr<GameObject> object) {
    // The running number becomes the upper half of the key in SyncHooks, so it must be set before
    // a component of this object joins a hook list.
    object->order_ = nextObjectOrder_++;
    objects_.push_back(std::move(object));
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto o = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = o.get();
    AdoptObject(std::move(o));
    // Only a root carries a scene and stands in its roots_; a child's scene is found through its
    // root. With worldPositionStays false the new object keeps its default local values and so
    // sits at the parent's origin.
    if (parent) {
        raw->transform().SetParent(parent, false);
        raw->world_ = this;
    } else {
        raw->world_ = this;
        raw->scene_ = active_.get();
        active_->roots_.push_back(raw);
    }
    return raw;
}

// Expects the transform to have its new parent already, with the old one passed in. A move from
// one parent to another takes neither branch, since the object was no root before or after; the
// change is still counted and the modules still hear of it.
void World::RootsChanged(GameObject& object, Transform* oldParent) {
    ++parentChanges_;
    Transform& t = object.transform();
    if (!oldParent && t.Parent()) {  // a root became a child
        if (Scene* s = object.scene_) std::erase(s->roots_, &object);
        object.scene_ = nullptr;
    } else if (oldParent && !t.Parent()) {  // a child became a root of its old root's scene
        Scene* s = oldParent->Root()->gameObject().scene_;
        object.scene_ = s ? s : active_.get();
        object.scene_->roots_.push_back(&object);
    }
    ForEachModule([&](WorldModule& m) { m.OnParentChanged(object); });
}

// Without a delay the target is queued for the end of the frame. A delay runs on clock_.time,
// which is scaled, so it stands still while timeScale is 0.
void World::Destroy(Object* target, float delay) {
    if (!target || !target->Alive()) return;
    if (delay > 0) {
        scheduler_.DestroyLater(*target, clock_.time + static_cast<double>(delay));
        return;
    }
    // The two lists run in step, index by index. The shared life record outlasts its object, so
    // EndOfFrame can ask it whether the raw pointer may still be used; a target queued twice is
    // skipped the second time.
    pendingDestroy_.push_back(target);
    destroyLives_.push_back(target->GetLife());
}

// The callbacks run before this returns, but the memory stays until the next Sweep.
void World::DestroyImmediate(Object* target) {
    if (!target || !target->Alive()) return;
    if (auto* o = dynamic_cast<GameObject*>(target)) DestroyNow(*o);
    else if (auto* c = dynamic_cast<Component*>(target)) DestroyComponentNow(*c);
    sweepNeeded_ = true;
}

// Ends one component: OnDisable if it had its OnEnable, OnDestroy if it ever woke, then its
// routines stop and it is marked dead. enabledCalled_ is cleared before OnDisable so that a call
// back into the world does not disable it twice.
void World::DestroyComponentNow(Component& c) {
    if (!c.Alive()) return;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        SyncHooks(c);
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    scheduler_.StopAll(c);
    c.MarkDead();
    // A second time, in case OnDisable or OnDestroy enabled the component again and put it back on
    // its lists.
    SyncHooks(c);
    sweepNeeded_ = true;
}

void World::DestroyNow(GameObject& object) {
    if (!object.Alive()) return;
    // Runs OnDisable through the active tree before the first OnDestroy below.
    if (object.ActiveInHierarchy()) DeactivateTree(object);
    // OnDestroy for the whole tree (depth first), then the modules hear of it, then it reads
    // as dead. The tree is listed on destroyScratch_, above any tree an OnDestroy destroys.
    const size_t from = destroyScratch_.size();
    // A walk with its own stack instead of recursion. Children are pushed last to first so that
    // the first is popped first: A with children B and C is listed as A, B, C. No callback runs
    // during the walk, so one shared stack is enough.
    walkScratch_.assign(1, &object.transform());
    while (!walkScratch_.empty()) {
        Transform* t = walkScratch_.back();
        walkScratch_.pop_back();
        if (!t->gameObject().Alive()) continue;
        destroyScratch_.push_back(&t->gameObject());
        for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) walkScratch_.push_back(*it);
    }
    const size_t to = destroyScratch_.size();
    // An OnDestroy may destroy another tree, whose list goes above `to` and is cut off again: with
    // this tree at 0 to 3, a nested one of two objects takes 3 to 5 and shrinks the list back to
    // 3. The vector may move meanwhile, hence indices rather than iterators.
    for (size_t k = from; k < to; ++k) {
        GameObject* o = destroyScratch_[k];
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.Alive() && c.awoken_) c.OnDestroy();
        }
    }
    for (size_t k = from; k < to; ++k)
        ForEachModule([&](WorldModule& m) { m.OnObjectDestroyed(*destroyScratch_[k]); });
    for (size_t k = from; k < to; ++k) {
        GameObject* o = destroyScratch_[k];
        o->Kill();
        // After Kill, because SyncHooks reads Alive() to decide that a component must leave its
        // lists.
        for (const auto& c : o->components_) SyncHooks(*c);
    }
    destroyScratch_.resize(from);
    // Only the top of the tree is unlinked; the objects below keep their links to each other until
    // they are swept.
    if (object.transform().Parent()) {
        object.transform().DetachFromParent();
    } else if (object.scene_) {
        std::erase(object.scene_->roots_, &object);
        object.scene_ = nullptr;
    }
    sweepNeeded_ = true;
}

// Moves the whole tree, even when handed a child: for B under A, it is A that changes scene.
// ReplaceScene destroys the roots of active_ alone, which is why those of persistent_ outlive a
// load.
void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->Alive()) return;
    GameObject& root = object->transform().Root()->gameObject();
    if (root.scene_ == persistent_.get()) return;
    if (root.scene_) std::erase(root.scene_->roots_, &root);
    root.scene_ = persistent_.get();
    persistent_->roots_.push_back(&root);
}

// Builds the template's objects aside, then adopts and wakes them together. The first root goes
// under `parent` and is returned; further roots join the active scene. Failure is logged and gives
// null.
GameObject* World::Instantiate(const ObjectTemplate& tmpl, Transform* parent) {
    BuiltObjects built;
    SceneBuilder builder(TemplateFolders(), tmpl.name.empty() ? "template" : tmpl.name, this);
    const Result<> ok = builder.BuildTemplate(tmpl, built);
    if (!ok || built.roots.empty()) {
        Log::Error("Instantiate: " + (ok ? std::string("the template built nothing") : ok.Message()));
        return nullptr;
    }
    GameObject* root = built.roots.front();
    AdoptStaged(built.objects, root, parent);
    return root;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    ObjectTemplate t;
    t.sceneObject = Ref<GameObject>(const_cast<GameObject*>(&original));
    t.name = original.name;
    GameObject* copy = Instantiate(t, parent);
    // Set after the adoption, so an Awake or OnEnable run during it does not yet see the "(Clone)"
    // name.
    if (copy) copy->name = original.name + "(Clone)";
    return copy;
}

// Takes over a batch in a fixed order: every object gets its world, the roots are linked into a
// scene or under `parent`, ownership moves to objects_, and only then does anything wake. An Awake
// can therefore reach the rest of its batch, whatever the order in the list.
void World::AdoptStaged(std::vector<std::unique_ptr<GameObject>>& staged, GameObject* root, Transform* parent) {
    for (auto& o : staged) o->world_ = this;
    if (root) {
        if (parent) {
            root->transform().SetParent(parent, false);
        } else {
            root->scene_ = active_.get();
            active_->roots_.push_back(root);
        }
    }
    std::vector<GameObject*> roots;
    for (auto& o : staged) {
        if (!o->transform().Parent() && o.get() != root) {
            o->scene_ = active_.get();
            active_->roots_.push_back(o.get());
        }
        // The second test is for a `root` that was just given a parent: it is no longer a scene
        // root, yet it is still the top of what must be woken.
        if (!o->transform().Parent() || o.get() == root) roots.push_back(o.get());
        AdoptObject(std::move(o));
    }
    staged.clear();
    // Tested at each turn, since waking an earlier root may have deactivated or destroyed this
    // one.
    for (GameObject* r : roots)
        if (r->ActiveInHierarchy()) ActivateTree(*r);
}

GameObject* World::Find(std::string_view path) const {
    // "/A/B/C" splits into the root name "A" and the rest "B/C". Roots may share a name: the
    // search goes on until one of them has the rest of the path, in the active scene before the
    // persistent one.
    if (!path.empty() && path[0] == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (GameObject* r : s->roots_)
            if (r->Alive() && r->name == first)
                if (Transform* t = r->transform().Find(rest)) return &t->gameObject();
    return nullptr;
}

// Goes by the order of adoption, so of several active objects with the tag the earliest made is
// returned.
GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->Alive() && o->ActiveInHierarchy() && o->CompareTag(tag)) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void World::ComponentAdded(Component& c) {
    GameObject& o = c.gameObject();
    // On an inactive object nothing is called yet; ActivateTree wakes the component when the
    // object becomes active.
    if (!o.ActiveInHierarchy()) return;
    c.awoken_ = true;
    c.Awake();
    // Awake may have destroyed or disabled the component or deactivated its object, so all three
    // are asked again.
    if (c.Alive() && c.enabled_ && o.ActiveInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
    // Queued even while disabled: FlushStarts drops it then, and enabling it later queues it
    // again. The Ref reads null if the component is gone by its turn.
    if (c.Alive() && !c.started_) pendingStart_.push_back(Ref<Component>(&c));
}

// enabledCalled_ remembers whether OnEnable has run without its OnDisable, which keeps the two
// paired: setting the same state twice calls nothing. On an inactive object the new state waits
// for ActivateTree.
void World::ComponentEnabledChanged(Component& c) {
    GameObject& o = c.gameObject();
    if (!o.ActiveInHierarchy() || !c.Alive()) return;
    if (c.enabled_ && !c.enabledCalled_) {
        // Possible in the middle of an activation, when an earlier component's Awake enables one
        // that ActivateTree has not reached.
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
            if (!c.Alive() || !c.enabled_ || !o.ActiveInHierarchy()) return;
        }
        c.enabledCalled_ = true;
        SyncHooks(c);
        c.OnEnable();
        if (c.Alive() && !c.started_) pendingStart_.push_back(Ref<Component>(&c));
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        SyncHooks(c);
        c.OnDisable();
    }
}

void World::OnActivationChanged(GameObject& object) {
    if (object.ActiveInHierarchy()) ActivateTree(object);
    else DeactivateTree(object);
}

void World::ActivateTree(GameObject& object) {
    // An Awake or OnEnable may destroy or deactivate this object or an ancestor: the activation
    // stops there, and the rest of the tree waits, untouched, for the next one.
    if (!object.ActiveInHierarchy()) return;
    // By index and against the current size, so components added by an Awake are reached too.
    // Awake runs for disabled components as well; OnEnable does not.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (!c->Alive()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!object.ActiveInHierarchy()) return;
        if (c->Alive() && c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            SyncHooks(*c);
            c->OnEnable();
        }
        if (!object.ActiveInHierarchy()) return;
        // A component may be queued more than once before it starts; FlushStarts passes over the
        // repeats by started_.
        if (c->Alive() && !c->started_) pendingStart_.push_back(Ref<Component>(c));
    }
    // The children as they are now: an Awake may destroy its own object and shorten the list.
    const size_t from = StackChildren(object), to = treeScratch_.size();
    // Nested calls push their own children onto treeScratch_ and may move it, so it is indexed
    // afresh each time. The early returns above come before StackChildren and leave nothing to cut
    // back.
    for (size_t i = from; i < to && object.ActiveInHierarchy(); ++i)
        if (GameObject& child = treeScratch_[i]->gameObject(); child.Alive()) ActivateTree(child);
    treeScratch_.resize(from);
}

// Stops the routines of each living component, enabled or not, and calls OnDisable where OnEnable
// had run. It does not ask whether the object is still active, as DestroyNow calls it while it is.
void World::DeactivateTree(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (!c->Alive()) continue;
        scheduler_.StopAll(*c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            SyncHooks(*c);
            c->OnDisable();
        }
    }
    const size_t from = StackChildren(object), to = treeScratch_.size();
    // A child that is switched off itself is skipped with its subtree, having been deactivated
    // when it was switched off.
    for (size_t i = from; i < to; ++i)
        if (GameObject& child = treeScratch_[i]->gameObject(); child.Alive() && child.ActiveSelf()) DeactivateTree(child);
    treeScratch_.resize(from);
}

// Copies the children onto the shared stack and returns where they begin. The caller must resize
// the stack back to that point when done, so that the lists of its own callers lie intact below.
size_t World::StackChildren(GameObject& object) {
    const size_t from = treeScratch_.size();
    const std::vector<Transform*>& children = object.transform().Children();
    treeScratch_.insert(treeScratch_.end(), children.begin(), children.end());
    return from;
}

template <class Fn>
void World::ForEachModule(Fn&& fn) {
    // By index: a hook may add a module (the first tween made inside a physics callback).
    for (size_t i = 0; i < modules_.size(); ++i) fn(*modules_[i].second);
}

void World::FlushStarts() {
    if (pendingStart_.empty()) return;
    // The count is fixed up front: components queued by a Start wait for the next flush, and the
    // erase below removes just the ones handled here.
    const size_t count = pendingStart_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = pendingStart_[i].Get();
        if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
        // Set before the call, as SyncHooks admits only started components; the component is on
        // its hook lists by the time Start runs.
        c->started_ = true;
        SyncHooks(*c);
        c->Start();
    }
    pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + static_cast<long>(count));
}

// Brings a component's place on the three hook lists in line with its state. Call it after
// changing any of the flags in the first line; calling it without a change costs nothing.
void World::SyncHooks(Component& c) {
    const bool member = c.started_ && c.enabledCalled_ && !c.idle_ && c.Alive();
    const std::uint8_t want = member ? c.Type().hooks : 0;
    // The bits that differ. A type with hooks 6 that has joined none gives 6 ^ 0 = 6 and joins the
    // update and late-update lists; called again, 6 ^ 6 = 0 returns early; once disabled, 0 ^ 6 =
    // 6 leaves both.
    const std::uint8_t change = want ^ c.hooksJoined_;
    if (!change) return;
    // Object order in the upper 32 bits, component order in the lower, so keys compare by object
    // first: component 1 of object 2 comes before component 0 of object 3.
    const std::uint64_t key = (std::uint64_t{c.owner_->order_} << 32) | c.order_;
    const std::pair<FrameHook, HookList*> lists[] = {
        {kFixedUpdateHook, &fixedUpdates_}, {kUpdateHook, &updates_}, {kLateUpdateHook, &lateUpdates_}};
    for (const auto& [hook, list] : lists) {
        if (!(change & hook)) continue;
        if (want & hook) list->Add(c, key);
        else list->Remove(c, key);
    }
    c.hooksJoined_ = want;
}

// ---------------------------------------------------------------- frame

void World::Step(float frameSeconds) {
    stepping_ = true;
    World* outer = g_current;
    g_current = this;
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = frameSeconds;
    clock_.unscaledTime += frameSeconds;
    // The cap applies before the scale: a frame of 0.5 s with a maximum of 0.1 and a timeScale of
    // 0.5 gives 0.05. The unscaled clock takes the full 0.5.
    const float dt = std::min(frameSeconds, clock_.maximumDeltaTime) * clock_.timeScale;
    clock_.deltaTime = dt;
    clock_.time += dt;

    FlushStarts();
    fixedAccumulator_ += dt;
    int steps = 0;
    // What is left over carries into the next frame: 0.05 s at a step of 0.02 runs two steps and
    // keeps 0.01. The small allowance keeps rounding from costing a step when the sum falls a hair
    // short.
    while (fixedAccumulator_ + 1e-7 >= clock_.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        clock_.fixedTime += clock_.fixedDeltaTime;
        clock_.inFixedStep = true;
        fixedUpdates_.Run(&Component::FixedUpdate);
        ForEachModule([&](WorldModule& m) { m.FixedStep(clock_.fixedDeltaTime); });
        clock_.inFixedStep = false;
        ++steps;
    }
    // At the limit the backlog is dropped rather than chased: 0.5 s at a step of 0.02 spends 0.34
    // on 17 steps, and the 0.16 left is cut to 0.02.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, double(clock_.fixedDeltaTime));

    ForEachModule([&](WorldModule& m) { m.BeforeUpdate(dt); });
    // Again, so that components made since the first flush, in a fixed step for instance, start
    // before this frame's Update.
    FlushStarts();
    updates_.Run(&Component::Update);
    scheduler_.RunDue(clock_.time, clock_.frameCount);
    ForEachModule([&](WorldModule& m) { m.AfterRoutines(dt); });
    ForEachModule([&](WorldModule& m) { m.Animate(dt); });
    lateUpdates_.Run(&Component::LateUpdate);
    ForEachModule([&](WorldModule& m) { m.AfterLateUpdate(dt); });
    EndOfFrame();
    g_current = outer;
    stepping_ = false;
}

void World::EndOfFrame() {
    scheduler_.TakeDueDestructions(clock_.time, dueDestroy_);
    for (Object* o : dueDestroy_) {
        pendingDestroy_.push_back(o);
        destroyLives_.push_back(o->GetLife());
    }
    dueDestroy_.clear();
    // The size is read on every turn, because an OnDestroy may queue more targets; they go in this
    // same pass. The life record is asked before the pointer is touched.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
        if (!destroyLives_[i]->alive) continue;
        Object* target = pendingDestroy_[i];
        if (auto* o = dynamic_cast<GameObject*>(target)) DestroyNow(*o);
        else if (auto* c = dynamic_cast<Component*>(target)) DestroyComponentNow(*c);
    }
    pendingDestroy_.clear();
    destroyLives_.clear();
    Sweep();

    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        // Cleared first, so that a LoadScene called while the new scene wakes is kept for the next
        // frame.
        pendingLoad_ = -1;
        stepping_ = false;  // the frame's work is done: the scene may be replaced now
        if (const Result<> loaded = LoadSceneNow(index); !loaded) ReportFatalError(loaded.Error());
    }
}

void World::ReportFatalError(const DataError& error) {
    // The first one is what the program says as it exits; any later one goes to the log.
    if (!fatalError_.empty()) {
        Log::Error(error.Message());
        return;
    }
    fatalError_ = error.Message();
}

void World::Sweep() {
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;
    // Dead components leave the living objects first; dead objects then go together with whatever
    // they hold.
    for (auto& o : objects_)
        if (o->Alive()) std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->Alive(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->Alive(); });
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(int buildIndex) {
    // A bad index is logged and leaves an earlier request standing. A good one replaces it, so the
    // last request of a frame wins.
    if (!options_.build.Contains(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
                   std::to_string(options_.build.Count()) + ")");
        return;
    }
    pendingLoad_ = buildIndex;
}

Result<> World::LoadSceneNow(int buildIndex) {
    if (!options_.build.Contains(buildIndex))
        return Failure(options_.build.file.string(), "", "",
                       "no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
                           std::to_string(options_.build.Count()) + ")");
    return LoadSceneFile(options_.build.scenes[static_cast<size_t>(buildIndex)], buildIndex);
}

Result<> World::LoadSceneFile(const std::filesystem::path& file, int buildIndex) {
    Result<nlohmann::json> doc = ReadJsonFile(file, JsonLimits{kMaxSceneFileBytes});
    if (!doc) return std::move(doc).Error();
    return ReplaceScene(*doc, file.stem().string(), file.string(), buildIndex);
}

Result<> World::LoadSceneJson(const nlohmann::json& doc, const std::string& name, int buildIndex) {
    return ReplaceScene(doc, name, name, buildIndex);
}

// Builds and checks the new scene before it touches the old one, so a failure returns with the
// current scene as it was.
Result<> World::ReplaceScene(const nlohmann::json& doc, const std::string& name, const std::string& path,
                             int buildIndex) {
    if (stepping_) {  // never rebuild the world under a running update: wait for the frame's end
        Log::Warning("LoadSceneNow during a frame: loading at the end of the frame instead");
        pendingLoad_ = buildIndex;
        // Success here means only that the load was put off, not that the scene is in place.
        return {};
    }
    World* outer = g_current;
    g_current = this;
    BuiltObjects built;
    SceneBuilder builder(TemplateFolders(), path, this);
    Result<> ok = builder.BuildScene(doc, built);
    for (const auto& [type, m] : modules_)
        if (ok) ok = m->CheckNewScene(built.objects).InFile(path);
    if (!ok) {
        g_current = outer;
        return ok;
    }
    ForEachModule([&](WorldModule& m) { m.OnSceneUnloading(); });
    const std::vector<GameObject*> oldRoots = active_->roots_;
    for (GameObject* r : oldRoots) DestroyNow(*r);
    pendingStart_.clear();
    pendingDestroy_.clear();
    destroyLives_.clear();
    Sweep();

    auto scene = std::make_unique<Scene>();
    scene->buildIndex = buildIndex;
    // The document's own name wins over the one passed in, as long as it is a string.
    scene->name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : name;
    scene->path = path;
    // Room for every object of the scene as a root (a body counted out leaves its roster), and
    // for what its components make as they wake: play never grows the list.
    scene->roots_.reserve(built.objects.size() + 64);
    // Before AdoptStaged, which links the new roots into active_.
    active_ = std::move(scene);
    AdoptStaged(built.objects, nullptr, nullptr);
    // The modules hear after the objects have woken but before their Start, which waits for the
    // next Step.
    ForEachModule([&](WorldModule& m) { m.OnSceneLoaded(*active_); });
    g_current = outer;
    return {};
}

std::vector<std::filesystem::path> World::TemplateFolders() const {
    return lf::TemplateFolders(options_.assetsDir, options_.build.file);
}

std::vector<const Scene*> World::LoadedScenes() const {
    std::vector<const Scene*> scenes{active_.get()};
    // The persistent scene is listed only while it holds something; the active one always comes
    // first.
    if (!persistent_->roots_.empty()) scenes.push_back(persistent_.get());
    return scenes;
}

}  // namespace lf
