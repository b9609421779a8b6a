#pragma once
// The one game component that outlives every scene. Opened with the loader scene, it reports
// that gameplay started and opens the saved level; from then on level scenes reach it through
// Loader::instance to choose, save and load the next level, replay, and report each level's
// start, completion and failure.
#include <string>

#include "flow/next_scene.h"
#include "platform/core/component.h"
#include "platform/core/static_instance.h"

namespace lf {

class Loader : public Component {
    LF_COMPONENT(Loader, Component)
public:
    // The live loader: the first one created. Empty when a level runs without the loader scene.
    static inline StaticInstance<Loader> instance;

    int levelCount = 0;        // authored level scenes
    int firstSceneIndex = 0;   // build index of level 1; the other levels follow in build order
    bool AutoOpenScene = false;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;

    // Loads the level saved under "CurrentSceneIndex" (default: the first level).
    void OpenGameScene();
    // Loads the active scene again.
    void ReloadScene();
    // Loads the scene chosen by CalculateNextSceneIndex.
    void LoadNextScene();
    // Chooses and saves the next level and advances the level number by one.
    void CalculateNextSceneIndex();

    void MissionStart(int levelNumber);
    void MissionComplete();
    void MissionFail();

    int NextSceneIndex() const { return nextSceneIndex_; }

private:
    LevelRange Levels() const;

    int nextSceneIndex_ = 0;
    bool duplicate_ = false;  // a second loader waiting for its removal
    // Where it was set up, for messages about its fields: the loader scene's file and its path.
    std::string sceneFile_;
    std::string objectPath_;
};

}  // namespace lf
