// Particle effects come alive: bursts at Play, steady emission while playing, particles living
// out their lifetimes after Stop, a fixed pool, and the game's random draws left alone.
#include "platform/render/particle_system.h"

#include "platform/core/random.h"
#include "platform/render/render_fixture.h"

namespace lf::test {
namespace {

class ParticleTest : public RenderFixture {};

TEST_F(ParticleTest, BurstsEmissionAndStopLetParticlesLiveOut) {
    Load(R"({"objects":[{"name":"Fx","position":[0,2,0],"components":[{"type":"ParticleSystem","fields":{
      "burstCount":4,"emissionRate":30,"looping":true,"startLifetime":0.5,"gravityModifier":0,"startSpeed":1,"spread":0}}]}]})");
    ParticleSystem& fx = Get<ParticleSystem>("Fx");
    EXPECT_EQ(fx.ParticleCount(), 0);
    fx.Play();
    EXPECT_EQ(fx.ParticleCount(), 4);
    // Straight up at 0.6..1 m/s: after a few frames every particle is above where it started.
    Frames(12);  // 0.2 s: 6 more emitted, none expired yet (lifetimes are at least 0.35 s)
    EXPECT_EQ(fx.ParticleCount(), 10);
    for (int i = 0; i < fx.ParticleCount(); ++i) EXPECT_GT(fx.GetParticle(i).position.y, 2.0f);
    fx.Stop();
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_EQ(fx.ParticleCount(), 10);  // in flight, not wiped
    Frames(31);
    EXPECT_EQ(fx.ParticleCount(), 0);
    fx.Play();
    fx.Play();  // a second burst on top of the first
    EXPECT_EQ(fx.ParticleCount(), 8);
    fx.Clear();
    EXPECT_EQ(fx.ParticleCount(), 0);
}

TEST_F(ParticleTest, AFullPoolDropsItsOldestAndOneShotsStopEmitting) {
    Load(R"({"objects":[{"name":"Fx","components":[{"type":"ParticleSystem","fields":{
      "burstCount":1000000,"emissionRate":600,"duration":0.1,"startLifetime":5}}]}]})");
    ParticleSystem& fx = Get<ParticleSystem>("Fx");
    fx.Play();
    EXPECT_EQ(fx.ParticleCount(), ParticleSystem::kMaxParticles);
    Frames(10);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_EQ(fx.ParticleCount(), ParticleSystem::kMaxParticles);
    // The newest particles are the youngest: oldest first in the pool.
    EXPECT_GE(fx.GetParticle(0).age, fx.GetParticle(ParticleSystem::kMaxParticles - 1).age);
    Find("Fx").SetActive(false);  // hidden: gone at once
    EXPECT_EQ(fx.ParticleCount(), 0);
}

TEST_F(ParticleTest, AnEffectWithNothingInFlightSitsOutTheFramesUntilPlayedAgain) {
    Load(R"({"objects":[{"name":"Fx","components":[{"type":"ParticleSystem","fields":{
      "burstCount":3,"duration":0.05,"startLifetime":0.1,"gravityModifier":0,"startSpeed":1,"spread":0}}]}]})");
    ParticleSystem& fx = Get<ParticleSystem>("Fx");
    Frames(1);
    EXPECT_TRUE(fx.Idle()) << "never played";
    fx.Play();
    EXPECT_FALSE(fx.Idle());
    Frames(4);  // stopped emitting; the burst still flies
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_FALSE(fx.Idle());
    Frames(4);
    EXPECT_EQ(fx.ParticleCount(), 0);
    EXPECT_TRUE(fx.Idle());
    // Hidden and shown again while idle, then played: its particles age and fly once a frame.
    Find("Fx").SetActive(false);
    Find("Fx").SetActive(true);
    fx.Play();
    const float y = fx.GetParticle(0).position.y;
    Frames(1);
    EXPECT_FLOAT_EQ(fx.GetParticle(0).age, 1.0f / 60);
    EXPECT_GT(fx.GetParticle(0).position.y, y);
}

TEST_F(ParticleTest, EffectsNeverDrawFromTheGamesRandomSequence) {
    Load(R"({"objects":[{"name":"Fx","components":[{"type":"ParticleSystem","fields":{"emissionRate":100,"looping":true}}]}]})");
    Random::InitState(42);
    const int expected = Random::Range(0, 1000000);
    Random::InitState(42);
    Get<ParticleSystem>("Fx").Play();
    Frames(5);
    EXPECT_EQ(Random::Range(0, 1000000), expected);
}

TEST_F(ParticleTest, ConfettiTurnsEachParticlesHueAndSpinsItsPicture) {
    Load(R"({"objects":[{"name":"Fx","components":[{"type":"ParticleSystem","fields":{"burstCount":40,
      "startColor":[1,0.2,0.2,1],"endColor":[1,0.2,0.2,0],"colorVariety":1,"spinSpeed":6,"sprite":"Square"}}]}]})");
    ParticleSystem& fx = Get<ParticleSystem>("Fx");
    fx.Play();
    ASSERT_EQ(fx.ParticleCount(), 40);
    int reddest = 0, greenest = 0, bluest = 0;
    for (int i = 0; i < fx.ParticleCount(); ++i) {
        const Color c = fx.ColorOf(fx.GetParticle(i));
        // The hue turns about the grey axis: the grey level and the alpha stay.
        EXPECT_NEAR(c.r + c.g + c.b, 1.4f, 0.25f) << i;
        EXPECT_FLOAT_EQ(c.a, 1.0f);
        reddest += c.r > c.g && c.r > c.b;
        greenest += c.g > c.r && c.g > c.b;
        bluest += c.b > c.r && c.b > c.g;
    }
    EXPECT_GT(reddest, 3);
    EXPECT_GT(greenest, 3);
    EXPECT_GT(bluest, 3);
    const Particle first = fx.GetParticle(0);
    Frames(6);
    EXPECT_NE(fx.AngleOf(fx.GetParticle(0)), fx.AngleOf(first)) << "it turns as it flies";
    // Without variety every particle keeps the effect's own colour.
    fx.colorVariety = 0;
    const Color plain = fx.ColorOf(fx.GetParticle(5));
    EXPECT_FLOAT_EQ(plain.r, fx.ColorOf(fx.GetParticle(9)).r);
    EXPECT_FLOAT_EQ(plain.g, 0.2f);
}

}  // namespace
}  // namespace lf::test
