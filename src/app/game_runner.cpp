#include "app/game_runner.h"

#include <random>

#include "app/autoplayer.h"
#include "app/engine_setup.h"
#include "app/input_replay.h"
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

namespace {
// A window plays through the sound card; without one (or without a card) the game keeps time
// on the silent device and says so once.
void OpenSoundDevice(World& world) {
    std::string error;
    if (auto device = SdlAudioDevice::Open(error)) AudioModule::For(world).SetDevice(std::move(device));
    else Log::Warning("sound: " + error + "; playing without sound");
}
}  // namespace

GameRunner::GameRunner(Options options) : options_(std::move(options)) {}
GameRunner::~GameRunner() = default;

int GameRunner::Start() {
    Random::InitState(options_.seed ? *options_.seed : std::random_device{}());

    WorldOptions wo;
    if (!options_.buildFile.empty()) {
        Result<BuildList> list = BuildList::Load(options_.buildFile);
        if (!list) {
            error_ = list.Message();
            return 2;
        }
        wo.build = std::move(list).Value();
    }
    const auto dataDir = ResolveDataDir(options_.dataDir);
    if (!dataDir) {
        error_ = "no data folder: give --data-dir, or set $XDG_DATA_HOME or $HOME";
        return 2;
    }
    if (!options_.inputFile.empty()) {
        Result<std::vector<ScriptedInput>> script = LoadInputScript(options_.inputFile);
        if (!script) {
            error_ = script.Message();
            return 2;
        }
        input_ = std::move(script).Value();
    }

    world_ = std::make_unique<World>(std::move(wo));
    world_->SetPreferences(std::make_unique<FilePreferences>(*dataDir));
    world_->SetAnalytics(std::make_unique<FileAnalytics>(*dataDir));
    InstallModules(*world_);
    SetScreenSize(options_.width, options_.height);
    if (!options_.headless) OpenSoundDevice(*world_);

    const int first = options_.scene ? *options_.scene : 0;
    if (world_->Build().Count() == 0) {
        error_ = "the build list names no scenes";
        return 2;
    }
    if (const Result<> loaded = world_->LoadSceneNow(first); !loaded) {
        error_ = loaded.Message();
        return 2;
    }
    if (options_.bot) bot_ = std::make_unique<Autoplayer>();
    return 0;
}

void GameRunner::FeedDueInput(float frameSeconds) {
    // An event belongs to the frame whose time span covers it.
    const double frameEnd = world_->clock().time + frameSeconds * world_->clock().timeScale;
    while (nextInput_ < input_.size() && input_[nextInput_].t <= frameEnd + 1e-9) {
        if (auto err = ReplayInput(*world_, input_[nextInput_]); !err.empty())
            Log::Warning(options_.inputFile + ":" + std::to_string(input_[nextInput_].line) + ": " + err);
        ++nextInput_;
    }
}

void GameRunner::StepFrame() { StepFrame(static_cast<float>(options_.dt)); }

void GameRunner::StepFrame(float frameSeconds) {
    FeedDueInput(frameSeconds);
    if (bot_) bot_->BeforeFrame(*world_);
    world_->Step(frameSeconds);
}

int GameRunner::Run() {
    for (;;) {
        const auto& clock = world_->clock();
        if (options_.frames && clock.frameCount >= *options_.frames) break;
        if (options_.seconds && clock.time + 1e-9 >= *options_.seconds) break;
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
        std::string err;
        if (!WriteSceneDump(*world_, options_.dumpSceneFile, err)) {
            error_ = err;
            return status ? status : 1;
        }
    }
    return status;
}

}  // namespace lf
