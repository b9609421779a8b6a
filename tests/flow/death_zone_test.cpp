// The death zones: each body counts once, opponents out one by one down to the win, the
// player's fall, and the first outcome of a level standing against later falls.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "combat/fight_scene.h"
#include "combat/opponent_detector_collider.h"
#include "flow/death_zone.h"
#include "flow/game_manager.h"
#include "flow/opponent_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"

namespace lf::test {
namespace {

// Counts the colliders that come into the zone.
class ZoneEntries : public Component {
    LF_COMPONENT(ZoneEntries, Component)
public:
    // Called once for each collider, not each body, so one ragdoll raises the count several times.
    // Comparing it with the head count shows how many arrivals were folded into one.
    void OnTriggerEnter(Collider&) override { ++entries; }
    int entries = 0;
};
LF_REGISTER_COMPONENT(ZoneEntries)

class Zones : public FightScene {
protected:
    // Loads a fight with the player at z -4 facing a row of opponents at z 4, then hangs the entry
    // counter on the zone. It returns false when the scene does not load, so callers wrap it in
    // ASSERT_TRUE before touching any object.
    bool Arena(int opponents, const nlohmann::json& zoneFields = nlohmann::json::object()) {
        std::vector<Fighter> others;
        // Names count from 1 and places step by 5: with three opponents, Opponent1 stands at x -5,
        // Opponent2 at 0 and Opponent3 at 5.
        for (int i = 0; i < opponents; ++i)
            others.push_back(
                {"Opponent" + std::to_string(i + 1), {-5.0f + 5.0f * static_cast<float>(i), 0, 4}, 180, true});
        if (!LoadFight({"Player", {0, 0, -4}}, others, zoneFields)) return false;
        entries = Get("Zone").AddComponent<ZoneEntries>();
        return true;
    }
    // Puts a body inside the zone and runs until the zone has counted it out.
    void Drop(const std::string& name, float x = 0) {
        // The lookup goes through OpponentManager, so the body must still be its child. Body and
        // character are fetched before the teleport because the fall detaches the body and this
        // path then no longer finds it.
        GameObject& body = Get("OpponentManager/" + name);
        ICharacterController* character = body.GetComponent<ICharacterController>();
        Teleport(body, {x, -9, 0});
        // A failed ASSERT leaves only this helper, and the test goes on. The limit of 0.2 s is 12
        // frames of 1/60 s.
        ASSERT_TRUE(RunUntil([&] { return character->IsDead(); }, 0.2f)) << name;
    }
    std::string Count() { return Get<Text>("HUD/Count").text; }
    GameManager& game() { return Get<GameManager>("GameManager"); }
    OpponentManager& roster() { return Get<OpponentManager>("OpponentManager"); }
    int Reported(const std::string& event) {
        // The list is held in a local so that begin and end belong to the same container.
        const auto e = Events();
        return static_cast<int>(std::count(e.begin(), e.end(), event));
    }
    bool Panel(const char* name) { return Get("HUD/" + std::string(name)).ActiveSelf(); }
    // Seconds until `done` holds, measured from now.
    template <class Pred>
    double SecondsUntil(Pred done, float limit = 5) {
        const double start = Time::Now();
        // EXPECT, because ASSERT cannot be used in a function that returns a value. On a timeout
        // the failure is recorded and the elapsed time still comes back.
        EXPECT_TRUE(RunUntil(done, limit));
        return Time::Now() - start;
    }
    ZoneEntries* entries = nullptr;
};

TEST_F(Zones, SeveralLimbsOfOneBodyInOneFrameCountItOnce) {
    ASSERT_TRUE(Arena(2));
    // Taken before the drop, since the path stops working once the body is detached.
    GameObject& body = Get("OpponentManager/Opponent1");
    Drop("Opponent1");
    EXPECT_GT(entries->entries, 3);  // the capsule and many limbs came in together
    EXPECT_EQ(Count(), "1");
    const AudioSource& low = Get<AudioSource>("Sound/Low");
    EXPECT_EQ(low.CountPlaying(Get<AudioManager>("Sound").fall), 1);  // one whistle for the body
    // The whip starts at 7 and grows by 0.5 for each opponent out. Counting the body twice would
    // give 8.
    EXPECT_FLOAT_EQ(player().whipLength, 7.5f);
    // The player is on this list too: the two left are the player and Opponent2, and the same two
    // remain as children.
    EXPECT_EQ(roster().opponents.size(), 2u);
    EXPECT_EQ(roster().transform().ChildCount(), 2);
    EXPECT_EQ(body.transform().Parent(), nullptr);  // out of the head count, where it fell
    EXPECT_LT(body.transform().Position().y, -5);
    Frames(30);  // the body lingers in the zone: still once
    EXPECT_FLOAT_EQ(player().whipLength, 7.5f);
    EXPECT_EQ(game().Outcome(), LevelOutcome::None);
    // It is removed 2 s after its fall.
    Ref<GameObject> fallen(&body);
    // The 30 frames above already used 0.5 s of the 2 s, so that part is added back. The tolerance
    // is one and a half frames, as a delay ending between two frames is seen at the next one.
    EXPECT_NEAR(SecondsUntil([&] { return !fallen; }) + 0.5, 2.0, 1.5 / 60);
}

TEST_F(Zones, ThreeOpponentsOutOneByOneCountDownGrowTheWhipAndWinTheLevel) {
    ASSERT_TRUE(Arena(3));
    const float reach[] = {7.5f, 8, 8.5f};
    const char* count[] = {"2", "1", "0"};
    for (int i = 0; i < 3; ++i) {
        // The falls are 20 units apart, at x -20, 0 and 20, which keeps each body away from an
        // earlier one still lying in the zone for its 2 s.
        Drop("Opponent" + std::to_string(i + 1), -20.0f + 20.0f * static_cast<float>(i));
        EXPECT_EQ(Count(), count[i]) << i;
        EXPECT_FLOAT_EQ(player().whipLength, reach[i]) << i;
        // The detector keeps its own copy of the reach, which must grow in step with the player's.
        EXPECT_FLOAT_EQ(player().opponentDetectorCollider->whipLength, reach[i]) << i;
        // After the third fall there is no waiting: the outcome is already Won, and the delays
        // below are timed from this moment.
        if (i < 2) {
            EXPECT_EQ(game().Outcome(), LevelOutcome::None) << i;
            Frames(20);
        }
    }
    // The win: the victory animation, play stops, the stick goes away.
    EXPECT_EQ(game().Outcome(), LevelOutcome::Won);
    EXPECT_FALSE(game().GameStarted());
    EXPECT_FALSE(Get("Stick").ActiveSelf());
    // The animator gets one frame to enter the state before it is read.
    Frames(1);
    EXPECT_EQ(player().GetComponent<Animator>()->CurrentState(), "Victory");
    // Half a second after the fall the effect and the sound, 1.6 s after it the reward panel and
    // the report: a won level waits on nothing.
    ParticleSystem& effect = Get<ParticleSystem>("OpponentManager/Player/WinVFX");
    // One frame has run since the last fall was seen, so the fall is dated one frame back.
    const double fell = Time::Now() - 1.0 / 60;
    ASSERT_TRUE(RunUntil([&] { return effect.PlayCount() > 0; }, 2));
    EXPECT_NEAR(Time::Now() - fell, DeathZone::kWinEffectDelay, 1.5 / 60);
    const AudioManager& audio = Get<AudioManager>("Sound");
    EXPECT_EQ(Get<AudioSource>("Sound/Low").LastStarted(), audio.win);
    // Checked at the moment the effect starts, which proves the order: effect and sound first,
    // panel and report later.
    EXPECT_FALSE(Panel("EndLevelPanel"));
    EXPECT_EQ(Reported("level_completed"), 0);
    ASSERT_TRUE(RunUntil([&] { return Panel("EndLevelPanel"); }, 3));
    EXPECT_NEAR(Time::Now() - fell, DeathZone::kWinPanelDelay, 1.5 / 60);
    EXPECT_EQ(Reported("level_completed"), 1);
    EXPECT_EQ(effect.PlayCount(), 1);
    EXPECT_FALSE(Panel("FailedPanel"));
}

TEST_F(Zones, TheSceneSetsWhenTheBodyGoesAndTheFailPanelShows) {
    // These values reverse the usual order, where the panel comes at 0.5 s and the removal at 1 s.
    // With the body gone at 0.3 s, the panel must still show at 1.2 s, so its timer cannot depend
    // on the player's object.
    ASSERT_TRUE(Arena(1, {{"failPanelDelay", 1.2}, {"playerRemovalDelay", 0.3}}));
    Ref<GameObject> body(&Get("OpponentManager/Player"));
    // The raw pointer is good only until the body is removed; the Ref above is what can be tested
    // after that.
    PlayerController* p = &player();
    Teleport(*body, {0, -9, 0});
    ASSERT_TRUE(RunUntil([&] { return p->IsDead(); }, 0.2f));
    const double fell = Time::Now() - 1.0 / 60;
    ASSERT_TRUE(RunUntil([&] { return !body; }, 2));
    EXPECT_NEAR(Time::Now() - fell, 0.3, 1.5 / 60);
    ASSERT_TRUE(RunUntil([&] { return Panel("FailedPanel"); }, 2));
    EXPECT_NEAR(Time::Now() - fell, 1.2, 1.5 / 60);
}

TEST_F(Zones, ThePlayersFallReportsAtOnceFailsAtHalfASecondAndRemovesTheBodyAtOne) {
    ASSERT_TRUE(Arena(2));
    Ref<GameObject> body(&Get("OpponentManager/Player"));
    PlayerController* p = &player();
    Teleport(*body, {0, -9, 0});
    ASSERT_TRUE(RunUntil([&] { return p->IsDead(); }, 0.2f));
    const double fell = Time::Now() - 1.0 / 60;
    EXPECT_EQ(Reported("level_failed"), 1);  // at once, and once for all its limbs
    EXPECT_EQ(Get<AudioSource>("Sound/Low").CountPlaying(Get<AudioManager>("Sound").fall), 1);
    EXPECT_EQ(analytics->reports.back().reason, "Failed");
    // The player has left the list and both opponents stay on it.
    EXPECT_EQ(roster().opponents.size(), 2u);
    EXPECT_FALSE(game().GameStarted());
    EXPECT_EQ(game().Outcome(), LevelOutcome::Lost);
    // A loss leaves the stick up until the panel shows, whereas a win hides it at once.
    EXPECT_TRUE(Get("Stick").ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return Panel("FailedPanel"); }, 2));
    EXPECT_NEAR(Time::Now() - fell, DeathZone::kFailPanelDelay, 1.5 / 60);
    EXPECT_FALSE(Get("Stick").ActiveSelf());  // the panel covers the screen, the stick goes
    EXPECT_TRUE(body);
    ASSERT_TRUE(RunUntil([&] { return !body; }, 2));
    EXPECT_NEAR(Time::Now() - fell, 1.0, 1.5 / 60);
    EXPECT_EQ(Reported("level_failed"), 1);
    EXPECT_EQ(Count(), "2");                 // nobody else was counted out
}

TEST_F(Zones, AfterAWinTheLateFallOfThePlayerStartsNoFailure) {
    ASSERT_TRUE(Arena(1));
    Drop("Opponent1");
    ASSERT_EQ(game().Outcome(), LevelOutcome::Won);
    // Half a second after the win, the reward panel is still to come at 1.6 s, so the player falls
    // in the middle of the win sequence, which must still finish.
    Frames(30);
    PlayerController* p = &player();
    Teleport(player().gameObject(), {0, -9, 0});
    ASSERT_TRUE(RunUntil([&] { return p->IsDead(); }, 0.2f));
    // 200 frames are about 3.3 s, longer than either panel's delay.
    Frames(200);
    EXPECT_EQ(game().Outcome(), LevelOutcome::Won);
    EXPECT_EQ(Reported("level_failed"), 0);
    EXPECT_FALSE(Panel("FailedPanel"));
    EXPECT_TRUE(Panel("EndLevelPanel"));
    EXPECT_EQ(Reported("level_completed"), 1);
}

TEST_F(Zones, AfterTheLevelIsLostTheLastOpponentsFallIsCountedButWinsNothing) {
    ASSERT_TRUE(Arena(1));
    PlayerController* p = &player();
    Teleport(player().gameObject(), {0, -9, 0});
    ASSERT_TRUE(RunUntil([&] { return p->IsDead(); }, 0.2f));
    Frames(6);  // within the second while the player's body still counts as a child
    // Dropped at x 10, clear of the player's body at x 0.
    Drop("Opponent1", 10);
    EXPECT_EQ(Count(), "0");
    // The whip still grows after a loss: the fall is counted, and only the win is withheld.
    EXPECT_FLOAT_EQ(p->whipLength, 7.5f);
    Frames(1);
    EXPECT_NE(p->GetComponent<Animator>()->CurrentState(), "Victory");
    // Four seconds, past the 1.6 s a reward panel would take. The player's body is removed in this
    // time, so p must not be used below.
    Frames(240);
    EXPECT_EQ(game().Outcome(), LevelOutcome::Lost);
    EXPECT_FALSE(Panel("EndLevelPanel"));
    EXPECT_TRUE(Panel("FailedPanel"));
    EXPECT_EQ(Reported("level_completed"), 0);

}

TEST_F(Zones, AKnockedOutOpponentFallingAfterTheWinIsRemovedWithoutASecondWin) {
    ASSERT_TRUE(Arena(2));
    // A blast detached the first one: it no longer counts.
    GameObject& knocked = Get("OpponentManager/Opponent1");
    knocked.transform().SetParent(nullptr, true);
    Drop("Opponent2", 10);
    ASSERT_EQ(game().Outcome(), LevelOutcome::Won);
    // Drop cannot be used here, because it looks for the body under OpponentManager and this one
    // has been detached.
    ICharacterController* late = knocked.GetComponent<ICharacterController>();
    Ref<GameObject> lateBody(&knocked);
    Teleport(knocked, {-10, -9, 0});
    ASSERT_TRUE(RunUntil([&] { return late->IsDead(); }, 0.2f));
    // Only the player is left. The detached body stayed on the list until its own fall, although
    // the win did not wait for it.
    EXPECT_EQ(roster().opponents.size(), 1u);
    Frames(200);
    EXPECT_FALSE(lateBody);
    EXPECT_EQ(Get<ParticleSystem>("OpponentManager/Player/WinVFX").PlayCount(), 1);
    EXPECT_EQ(Reported("level_completed"), 1);
}

TEST_F(Zones, TheLastOpponentOutThroughANonReportingZoneWinsWithTheWholeSequence) {
    // The flag silences the failure report alone; the win below still reports level_completed.
    ASSERT_TRUE(Arena(1, {{"reportsFailure", false}}));
    Drop("Opponent1");
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(game().Outcome(), LevelOutcome::Won);
    EXPECT_FALSE(Get("Stick").ActiveSelf());
    const AudioClip* win = Get<AudioManager>("Sound").win;
    EXPECT_TRUE(RunUntil([&] { return Get<AudioSource>("Sound/Low").LastStarted() == win; }, 1.5f));
    Frames(200);
    EXPECT_TRUE(Panel("EndLevelPanel"));
    EXPECT_EQ(Reported("level_completed"), 1);
}

TEST_F(Zones, ThePlayersFallIntoANonReportingZoneFailsWithoutAReport) {
    ASSERT_TRUE(Arena(1, {{"reportsFailure", false}}));
    PlayerController* p = &player();
    Teleport(player().gameObject(), {0, -9, 0});
    ASSERT_TRUE(RunUntil([&] { return p->IsDead(); }, 0.2f));
    const double fell = Time::Now() - 1.0 / 60;
    ASSERT_TRUE(RunUntil([&] { return Panel("FailedPanel"); }, 3));
    EXPECT_NEAR(Time::Now() - fell, DeathZone::kFailPanelDelay, 1.5 / 60);
    // Read after the panel has shown, by which time a reporting zone would long have sent its
    // report.
    EXPECT_EQ(Reported("level_failed"), 0);
}

TEST_F(Zones, ATagAloneMakesNoOpponent) {
    // A collider with no character above it, a crate, and a body that no fighter drives, each
    // tagged as an opponent, fall in beside the arena: none is counted out.
    using nlohmann::json;
    const json impostors[] = {
        {{"name", "Stray"},
         {"tag", "Opponent"},
         {"components",
          json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}}, {{"type", "BoxCollider"}}})}},
        {{"name", "Crate"}, {"template", "crate"}, {"overrides", {{"GrabPoint", {{"tag", "Opponent"}}}}}},
        OpponentBodyJson({"Puppet"}, ""),
    };
    for (const json& impostor : impostors) {
        SCOPED_TRACE(impostor["name"].get<std::string>());
        // One real opponent keeps the count at 1, so an impostor counted out would show as 0 and
        // win the level.
        std::vector<Fighter> one{{"Opponent1", {0, 0, 4}, 180, true}};
        json scene = FightSceneJson({"Player", {0, 0, -4}}, one, json::object(), json::array({impostor}));
        ASSERT_TRUE(LoadFight(scene));
        entries = Get("Zone").AddComponent<ZoneEntries>();
        GameObject& body = Get(impostor["name"].get<std::string>());
        Ref<GameObject> alive(&body);
        Teleport(body, {30, -9, 0});
        Frames(10);
        // Without an entry the unchanged figures below would prove nothing.
        EXPECT_GT(entries->entries, 0);
        EXPECT_EQ(Count(), "1");
        EXPECT_FLOAT_EQ(player().whipLength, 7);
        EXPECT_EQ(game().Outcome(), LevelOutcome::None);
        // 2.5 s, longer than the 2 s after which a fallen opponent is removed.
        Frames(150);
        EXPECT_TRUE(alive) << "removed as if it were an opponent";
    }
}

}  // namespace
}  // namespace lf::test
