#include "app/game_runner.h"

#include <random>

#include "app/autoplayer.h"
#include "flow/preference_keys.h"
#include "app/engine_setup.h"
#include "app/input_replay.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/core/build_list.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_dump.h"
#include "platform/core/world.h"
#include "platform/services/data_dir.h"
#include "platform/services/file_analytics.h"
#include "platform/services/file_preferences.h"

namespace lf {

namespace fs = std::filesystem;

namespace {
// A window plays through the sound card; without one (or without a card) the game keeps time
// on the silent device and says so once. The sounds are made now, while the game loads, so no
// frame of play stops to synthesise one.
void OpenSoundDevice(World& world) {
    std::string error;
    if (auto device = SdlAudioDevice::Open(error)) {
        AudioClips::SynthesiseAll();
        AudioModule::For(world).SetDevice(std::move(device));
    } else {
        Log::Warning("sound: " + error + "; playing without sound");
    }
}
}  // namespace

GameRunner::GameRunner(Options options) : options_(std::move(options)) {}
// Defined here because the header only forward-declares World and Autoplayer, and unique_ptr needs
// the complete types to delete them.
GameRunner::~GameRunner() = default;

int GameRunner::Start() {
    if (!options_.inputFile.empty()) {
        Result<std::vector<ScriptedInput>> script = LoadInputScript(options_.inputFile);
        if (!script) {
            error_ = script.Message();
            return 2;
        }
        input_ = std::move(script).Value();
        AdoptRecordedSession();
    }
    // Chosen here, not left to the engine, so a recording can name it.
    if (!options_.seed) options_.seed = std::random_device{}();
    Random::InitState(*options_.seed);

    // The shipped list too is read here, so that a broken or empty one is named and ends the
    // run before anything is stored.
    WorldOptions wo;
    wo.assetsDir = FindAssetsDir();
    Result<BuildList> list =
        BuildList::Load(options_.buildFile.empty() ? wo.assetsDir / "build.json" : fs::path(options_.buildFile));
    if (!list) {
        error_ = list.Message();
        return 2;
    }
    wo.build = std::move(list).Value();
    if (sessionSceneLine_ > 0 && options_.scene && !wo.build.Contains(*options_.scene)) {
        error_ = options_.inputFile + ":" + std::to_string(sessionSceneLine_) + ": \"scene\": build index " +
                 std::to_string(*options_.scene) + " is not in the build list " + wo.build.file.string() +
                 ", which has " + std::to_string(wo.build.Count()) + " scenes";
        return 2;
    }
    const auto dataDir = ResolveDataDir(options_.dataDir);
    if (!dataDir) {
        error_ = "no data folder: give --data-dir, or set $XDG_DATA_HOME or $HOME";
        return 2;
    }
    world_ = std::make_unique<World>(std::move(wo));
    world_->SetPreferences(std::make_unique<FilePreferences>(*dataDir));
    if (options_.level) {
        // As if the player had played up to it: the loader opens it, the HUD shows its number.
        PreferenceBatch batch(world_->Prefs());
        world_->Prefs().SetInt(prefs::kCurrentSceneIndex, *options_.level);
        world_->Prefs().SetInt(prefs::kCurrentLevelNumber, *options_.level);
        (void)batch.Commit();
    }
    world_->SetAnalytics(std::make_unique<FileAnalytics>(*dataDir));
    InstallModules(*world_);
    SetScreenSize(options_.width, options_.height);
    if (!options_.headless) OpenSoundDevice(*world_);

    if (!options_.sceneName.empty()) {
        options_.scene = world_->Build().IndexOfName(options_.sceneName);
        if (*options_.scene < 0) {
            error_ = "--scene: the build list " + world_->Build().file.string() + " has no scene " + options_.sceneName + ".json";
            return 2;
        }
    }
    const int first = options_.scene ? *options_.scene : 0;
    if (const Result<> loaded = world_->LoadSceneNow(first); !loaded) {
        error_ = loaded.Message();
        return 2;
    }
    if (options_.bot) bot_ = std::make_unique<Autoplayer>(options_.shopping);
    return 0;
}

// The span is game time, not wall time: at time 2.0 with time scale 0.5, a frame of 0.1 s ends at
// 2.05, so an event at 2.04 goes in now and one at 2.08 waits. The 1e-9 absorbs rounding at the
// boundary.
void GameRunner::FeedDueInput(float frameSeconds) {
    // An event belongs to the frame whose time span covers it.
    const double frameEnd = world_->clock().time + frameSeconds * world_->clock().timeScale;
    while (nextInput_ < input_.size() && input_[nextInput_].t <= frameEnd + 1e-9) {
        if (auto err = ReplayInput(*world_, input_[nextInput_]); !err.empty())
            Log::Warning(options_.inputFile + ":" + std::to_string(input_[nextInput_].line) + ": " + err);
        ++nextInput_;
    }
}

void GameRunner::AdoptRecordedSession() {
    // A recording starts like the session it recorded: its seed (unless --seed says otherwise),
    // its screen and its first scene; its frames keep their recorded lengths.
    for (const ScriptedInput& e : input_) recorded_ = recorded_ || e.type == ScriptedInputType::Frame;
    if (input_.empty() || input_.front().type != ScriptedInputType::Session) return;
    const ScriptedInput& s = input_.front();
    if (!options_.seed) options_.seed = s.seed;
    if (s.width > 0 && s.height > 0) options_.width = s.width, options_.height = s.height;
    if (!options_.scene && s.scene >= 0) {
        options_.scene = s.scene;
        sessionSceneLine_ = s.line;
    }
}

// The events listed after a frame line belong to that frame, so they are delivered before the
// step. With session, frame 0.016, down, frame 0.02, the first call skips the session, delivers
// the down, steps 0.016 and leaves the cursor on the second frame. Once no frame line is left, it
// returns false without stepping.
bool GameRunner::StepRecordedFrame() {
    while (nextInput_ < input_.size() && input_[nextInput_].type != ScriptedInputType::Frame) ++nextInput_;
    if (nextInput_ >= input_.size()) return false;
    const float dt = input_[nextInput_++].dt;
    for (; nextInput_ < input_.size() && input_[nextInput_].type != ScriptedInputType::Frame; ++nextInput_)
        if (auto err = ReplayInput(*world_, input_[nextInput_]); !err.empty())
            Log::Warning(options_.inputFile + ":" + std::to_string(input_[nextInput_].line) + ": " + err);
    world_->Step(dt);
    return true;
}

const ScriptedInput* GameRunner::NextRecordedFrame() const {
    for (size_t i = nextInput_; i < input_.size(); ++i)
        if (input_[i].type == ScriptedInputType::Frame) return &input_[i];
    return nullptr;
}

bool GameRunner::RecordingPlayed() const { return recorded_ && !NextRecordedFrame(); }

void GameRunner::StepFrame() {
    if (recorded_) {
        StepRecordedFrame();
        return;
    }
    StepFrame(static_cast<float>(options_.dt));
}

void GameRunner::StepFrame(float frameSeconds) {
    if (recorded_) {
        // The recorded frames that fit in the wall time gone by, with their own lengths: the
        // same game as headless, at the pace it was played. A machine too slow to keep up
        // falls behind rather than stepping ever more frames at once.
        constexpr int kMostFramesAtOnce = 8;
        replayOwed_ += frameSeconds;
        for (int n = 0; n < kMostFramesAtOnce; ++n) {
            const ScriptedInput* next = NextRecordedFrame();
            if (!next || next->dt > replayOwed_) return;
            replayOwed_ -= next->dt;
            StepRecordedFrame();
        }
        replayOwed_ = 0;
        return;
    }
    FeedDueInput(frameSeconds);
    if (bot_) bot_->BeforeFrame(*world_);
    world_->Step(frameSeconds);
}

bool GameRunner::Over() const {
    const auto& clock = world_->clock();
    if (options_.frames && clock.frameCount >= *options_.frames) return true;
    if (options_.seconds && clock.time + 1e-9 >= *options_.seconds) return true;
    return options_.levels && bot_ && static_cast<int>(bot_->Results().size()) >= *options_.levels;
}

int GameRunner::Run() {
    while (!Over() && !RecordingPlayed()) {
        StepFrame();
        if (!world_->FatalError().empty()) {
            error_ = world_->FatalError();
            return Finish(2);
        }
    }
    return Finish(0);
}

int GameRunner::Finish(int status) {
    if (!options_.dumpSceneFile.empty()) {
        if (const Result<> written = WriteSceneDump(*world_, options_.dumpSceneFile); !written) {
            error_ = written.Message();
            // A failed dump turns status 0 into 1, but a run that had already failed keeps its own
            // status.
            return status ? status : 1;
        }
    }
    return status;
}

}  // namespace lf
