// The data-only particle effect, and combat components set up wrongly in a scene: they say
// what is missing and where, and the frame goes on.
#include <gtest/gtest.h>

#include "combat/combat_scene.h"
#include "combat/opponent_detector_collider.h"
#include "platform/render/particle_system.h"

namespace lf::test {
namespace {

class Effects : public CombatScene {};

TEST_F(Effects, AOneShotStopsAfterItsDurationALoopPlaysUntilStopped) {
    LoadJson(R"({"objects":[
      {"name":"Hit","components":[{"type":"ParticleSystem","fields":{"duration":0.5}}]},
      {"name":"Stun","components":[{"type":"ParticleSystem","fields":{"looping":true,"playOnAwake":true}}]}]})");
    auto& hit = Get<ParticleSystem>("Hit");
    auto& stun = Get<ParticleSystem>("Stun");
    EXPECT_FALSE(hit.IsPlaying());
    EXPECT_TRUE(stun.IsPlaying());
    EXPECT_EQ(stun.PlayCount(), 1);
    hit.Play();
    Frames(20);
    EXPECT_TRUE(hit.IsPlaying());
    hit.Play();  // restarts from its beginning
    Frames(20);
    EXPECT_TRUE(hit.IsPlaying());
    Frames(12);
    EXPECT_FALSE(hit.IsPlaying());
    EXPECT_EQ(hit.PlayCount(), 2);
    Frames(120);
    EXPECT_TRUE(stun.IsPlaying());
    stun.Stop();
    EXPECT_FALSE(stun.IsPlaying());
    stun.Play();
    Get("Stun").SetActive(false);  // hidden: gone, and it does not come back by itself
    Get("Stun").SetActive(true);
    EXPECT_FALSE(stun.IsPlaying());
    EXPECT_EQ(stun.PlayCount(), 2);
}

class Faults : public CombatScene {};

TEST_F(Faults, MissingPartsAreNamedAndTheFramesGoOn) {
    LoadJson(R"({"objects":[
      {"name":"NoHip","components":[{"type":"RagdollBody"}]},
      {"name":"BoxlessDetector","components":[{"type":"OpponentDetectorCollider","fields":{"killRange":"BoxlessDetector"}}]}]})");
    Frames(5);
    Get<RagdollBody>("NoHip").SetLimp(true);
    Get<RagdollBody>("NoHip").ResetPosition();
    Frames(5);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[0].find("\"NoHip\": hip is not set"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[1].find("\"BoxlessDetector\": no BoxCollider"), std::string::npos) << Errors()[1];
    EXPECT_EQ(Get<OpponentDetectorCollider>("BoxlessDetector").GetOpponent(), nullptr);
    EXPECT_FLOAT_EQ(Get("BoxlessDetector").transform().LocalScale().y, 1.8f);  // the marker still follows the reach
}

}  // namespace
}  // namespace lf::test
