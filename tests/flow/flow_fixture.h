/*
 * Loads a build list from disk into a World and steps that world by hand, so a test decides how
 * many frames run. FlowWorld hands the world a recording analytics service and keeps a plain
 * pointer to it for reading the reports back. Events turns those reports into short strings that
 * tests compare as whole lists.
 */
#pragma once
// A world over a build list of test or game scenes, with in-memory preferences and recorded
// analytics, for the game-flow scenario tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"

namespace lf::testing {

inline std::filesystem::path FlowData(const std::string& file) {
    return std::filesystem::path(LASHFALL_TEST_DATA) / "flow" / file;
}

inline WorldOptions OptionsWithBuild(const std::filesystem::path& buildFile) {
    WorldOptions options;
    Result<BuildList> list = BuildList::Load(buildFile);
    // A list that fails to load fails the test without stopping it; the world then starts with the
    // default build list.
    EXPECT_TRUE(list.Ok()) << list.Message();
    if (list) options.build = std::move(list).Value();
    return options;
}

class FlowWorld {
public:
    explicit FlowWorld(const std::filesystem::path& buildFile) : world(OptionsWithBuild(buildFile)) {
        auto a = std::make_unique<RecordingAnalytics>();
        analytics = a.get();
        world.SetAnalytics(std::move(a));
    }
    // The build list of the game itself.
    static std::filesystem::path GameBuild() { return FindAssetsDir() / "build.json"; }

    void Steps(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // Rounds to whole frames: 0.5 s at 1/60 gives 30, where plain truncation could lose one to
    // float error.
    void Seconds(float seconds, float dt = 1.0f / 60) { Steps(static_cast<int>(seconds / dt + 0.5f), dt); }
    int ActiveIndex() const { return world.ActiveScene()->buildIndex; }
    Preferences& prefs() { return world.Prefs(); }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& r : analytics->reports)
            out.push_back(r.event + (r.event == "level_started" ? " " + std::to_string(r.level) : "") +
                          (r.reason.empty() ? "" : " " + r.reason));
        return out;
    }

    World world;
    RecordingAnalytics* analytics = nullptr;
};

}  // namespace lf::testing
