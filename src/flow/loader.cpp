#include "flow/loader.h"

#include <limits>

#include "flow/game_manager.h"
#include "flow/next_scene.h"
#include "flow/preference_keys.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/core/singleton.h"
#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"

namespace lf {

LF_REGISTER_COMPONENT(Loader)

void Loader::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("levelCount", levelCount, FieldRange::AtLeast(0));
    r.Field("firstSceneIndex", firstSceneIndex, FieldRange::AtLeast(0));
    r.Field("AutoOpenScene", AutoOpenScene);
    r.State("nextSceneIndex", nextSceneIndex_);
    r.Method("OpenGameScene", &Loader::OpenGameScene);
    r.Method("ReloadScene", &Loader::ReloadScene);
    r.Method("LoadNextScene", &Loader::LoadNextScene);
    r.Method("CalculateNextSceneIndex", &Loader::CalculateNextSceneIndex);
    r.Method("MissionComplete", &Loader::MissionComplete);
    r.Method("MissionFail", &Loader::MissionFail);
}

void Loader::Awake() {
    if (instance && instance() != this) {
        // The first loader stays in charge; this one leaves without a word to anyone.
        duplicate_ = true;
        LeaveAsDuplicate(*this);
        return;
    }
    instance = this;
    World& world = *gameObject().GetWorld();
    sceneFile_ = world.ActiveScene()->path;
    objectPath_ = ObjectPath(gameObject());
    world.DontDestroyOnLoad(&gameObject());
}

void Loader::Start() {
    // A duplicate that still reaches Start would otherwise report gameplay a second time and could
    // open another scene.
    if (duplicate_) return;
    World::Current()->GetAnalytics().GameplayStarted();
    if (AutoOpenScene) OpenGameScene();
}

LevelRange Loader::Levels() const {
    return {firstSceneIndex, levelCount, World::Current()->Build().Count()};
}

void Loader::OpenGameScene() {
    World& world = *World::Current();
    const LevelRange levels = Levels();
    if (!world.Build().Contains(firstSceneIndex)) {
        // No saved index can help: every fallback opens the first level, which is not there.
        const BuildList& build = world.Build();
        world.ReportFatalError(Failure(sceneFile_, objectPath_, "Loader.firstSceneIndex",
                                       "build index " + std::to_string(firstSceneIndex) + " is past the build list " +
                                           build.file.string() + ", which has " + std::to_string(build.Count()) +
                                           " scenes"));
        return;
    }
    const int stored = world.Prefs().GetInt(prefs::kCurrentSceneIndex, firstSceneIndex);
    // Our rule: a saved index that names no level opens the first level.
    const int index = levels.OrFirstLevel(stored);
    if (index != stored)
        Log::Warning("Loader: saved scene index " + std::to_string(stored) + " names no level; opening level 1 (build index " +
                     std::to_string(index) + ")");
    world.LoadScene(index);
}

void Loader::ReloadScene() {
    World& world = *World::Current();
    world.LoadScene(world.ActiveScene()->buildIndex);
}

void Loader::LoadNextScene() {
    // nextSceneIndex always names a level once chosen; before any choice it opens level 1.
    World::Current()->LoadScene(Levels().OrFirstLevel(nextSceneIndex_));
}

void Loader::CalculateNextSceneIndex() {
    World& world = *World::Current();
    // The next scene and the advanced number go to disk in one write: a kill can leave the
    // level before the win or after it, never the scene one ahead of the number.
    PreferenceBatch batch(world.Prefs());
    const int levelNumber = world.Prefs().GetInt(prefs::kCurrentLevelNumber, 1);
    nextSceneIndex_ = ChooseNextSceneIndex(Levels(), levelNumber, world.ActiveScene()->buildIndex);
    world.Prefs().SetInt(prefs::kCurrentSceneIndex, nextSceneIndex_);
    if (GameManager* game = GameManager::Instance()) {
        const int current = game->CurrentLevel();
        game->SetCurrentLevel(current < std::numeric_limits<int>::max() ? current + 1 : current);
    } else {
        // Without a game state (a tool or test driving the loader alone) the number still advances.
        world.Prefs().SetInt(prefs::kCurrentLevelNumber, levelNumber < std::numeric_limits<int>::max() ? levelNumber + 1 : levelNumber);
    }
    (void)batch.Commit();  // a failed save is on the log; the running game goes on
}

void Loader::MissionStart(int levelNumber) { World::Current()->GetAnalytics().LevelStarted(levelNumber); }
void Loader::MissionComplete() { World::Current()->GetAnalytics().LevelCompleted(); }
void Loader::MissionFail() { World::Current()->GetAnalytics().LevelFailed("Failed"); }

}  // namespace lf
