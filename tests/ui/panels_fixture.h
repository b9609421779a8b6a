#pragma once
// The game's own level scenes headless, launched through the loader, with helpers to start the
// win and fail sequences' panels directly and to tap buttons.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "flow/flow_fixture.h"
#include "flow/game_manager.h"
#include "flow/preference_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"
#include "support/succeeded.h"

namespace lf::test {

class PanelsFixture : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }

    void Launch(int gems = 100) {
        flow.prefs().SetString(prefs::kGemAmount, std::to_string(gems));
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
        flow.Steps(2);
        ASSERT_EQ(flow.ActiveIndex(), 1);
        ASSERT_TRUE(GameManager::Instance);
        ASSERT_TRUE(AudioManager::Instance);
    }
    template <class T>
    T& Get(const std::string& path) {
        GameObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    std::string Label(const std::string& path) { return Get<Text>(path).text; }
    bool Active(const std::string& path) {
        GameObject* o = world.Find(path);
        return o && o->ActiveInHierarchy();
    }
    int Gems() { return std::stoi(flow.prefs().GetString(prefs::kGemAmount, "0")); }
    AudioSource& Low() { return *AudioManager::Instance()->lowAudioSource; }
    // The clips now sounding on the effects source that are `clip`.
    int Sounding(const AudioClip* clip) { return Low().CountPlaying(clip); }
    void Seconds(float s) { flow.Seconds(s); }

    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
};

}  // namespace lf::test
