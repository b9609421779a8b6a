#pragma once
// One run of the game as the command line describes it: the world with its modules and
// services, the first scene, the frame loop with scripted input, and the files written at exit.
// main() is a thin shell around it so that tests can run the game in-process.
#include <memory>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/options.h"

namespace lf {

class Autoplayer;
class World;

class GameRunner {
public:
    explicit GameRunner(Options options);
    ~GameRunner();

    // Builds the world and opens the first scene. Returns the exit status to use on failure
    // (2 for bad input: a build list, a scene or an input file), or 0.
    int Start();
    // Runs frames until the run is over (Over, or a replayed recording's end), a fatal error,
    // or forever without limits. Returns the exit status.
    int Run();
    // The command line's limits are reached: --frames, --seconds, or --levels of the bot.
    bool Over() const;
    // Steps one frame, feeding the scripted input that falls due in it: the headless frame
    // time, or `frameSeconds` of the wall clock in a window. A recording replays its own frames:
    // one a call headless, and in a window those that fell due in `frameSeconds`, so it plays
    // at the pace it was recorded at.
    void StepFrame();
    void StepFrame(float frameSeconds);
    // Writes what the command line asks for at exit (the scene dump); returns the exit status.
    int Finish(int status);

    World& world() { return *world_; }
    // The seed of this run's random draws (chosen at Start when the command line gave none).
    std::uint64_t Seed() const { return options_.seed.value_or(0); }
    // The build index the run opened instead of the loader scene (--scene), or -1.
    int SceneIndex() const { return options_.scene.value_or(-1); }
    // The input file is a recording (it has the frames of a --record run).
    bool ReplaysRecording() const { return recorded_; }
    // A replayed recording has stepped its last recorded frame.
    bool RecordingPlayed() const;
    // The autoplayer of a --bot run, or null.
    const Autoplayer* Bot() const { return bot_.get(); }
    const std::string& Error() const { return error_; }

private:
    void FeedDueInput(float frameSeconds);
    void AdoptRecordedSession();
    bool StepRecordedFrame();
    // The next recorded frame line, or null once every one has been stepped.
    const ScriptedInput* NextRecordedFrame() const;

    Options options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Autoplayer> bot_;
    std::vector<ScriptedInput> input_;
    size_t nextInput_ = 0;
    bool recorded_ = false;  // the input file is a recording: frames of recorded lengths
    double replayOwed_ = 0;  // in a window: wall seconds that recorded frames have not stepped yet
    int sessionSceneLine_ = 0;  // the line of the input file whose first scene the run opens
    std::string error_;
};

}  // namespace lf
