#pragma once
// A world holding the audio manager's own scene (tests/data/audio/sound.json): the manager, its
// mixer with the music and effects groups, and its six sources, on the silent device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/audio_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "support/succeeded.h"

namespace lf::test {

inline std::filesystem::path AudioData(const std::string& file) {
    return std::filesystem::path(LASHFALL_TEST_DATA) / "audio" / file;
}

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override { LoadSound(); }

    void LoadSound(int buildIndex = 1) {
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneFile(AudioData("sound.json"), buildIndex)));
    }
    AudioManager& Manager() { return *AudioManager::Instance(); }
    AudioSource& Source(const char* name) {
        return *world.Find(std::string("AudioManager/") + name)->GetComponent<AudioSource>();
    }
    float Exposed(const char* parameter) {
        float db = 12345;
        EXPECT_TRUE(Manager().masterMixer->GetFloat(parameter, db)) << parameter;
        return db;
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    World world;
};

}  // namespace lf::test
