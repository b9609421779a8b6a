// Pickups and the self-moving props of the arenas: a pickup counts once however many of the
// player's limbs come in, nothing else takes it; each prop's motion over game time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "audio/audio_manager.h"
#include "combat/fight_scene.h"
#include "level_props/circler.h"
#include "level_props/collectable.h"
#include "level_props/pulser.h"
#include "level_props/spinner.h"
#include "level_props/swinger.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object_path.h"
#include "platform/core/random.h"
#include "platform/input/input_module.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"
#include "ui/floating_text.h"

namespace lf::test {
namespace {

using nlohmann::json;

// The trigger box is 2 tall with its centre raised by 1, so it spans heights 0 to 2 above the
// object's origin. The effect is given as a path: "Gem" yields "Gem/Burst", the child built below,
// so the pickup has to sit at the scene's root under that same name.
json Pickup(const std::string& name, Vec3 at) {
    return {
        {"name", name},
        {"position", {at.x, at.y, at.z}},
        {"components", json::array({{{"type", "BoxCollider"},
                                     {"fields", {{"isTrigger", true}, {"size", {1.5, 2, 1.5}}, {"center", {0, 1, 0}}}}},
                                    {{"type", "Collectable"}, {"fields", {{"collectEffect", name + "/Burst"}}}}})},
        {"children", json::array({{{"name", "Burst"}, {"components", json::array({{{"type", "ParticleSystem"}}})}}})}};
}

// Gem is built by hand and names no words; Gem2 comes from the template. Both characters start
// away from the pickups, so nothing is taken until a test teleports someone in.
class Pickups : public FightScene {
protected:
    // Call it first and stop the test on false: the lookups in the tests need the loaded scene.
    bool Arena() {
        json scene = FightSceneJson(
            {"Player", {0, 0, -4}}, {{"Opponent1", {5, 0, 4}, 180}}, json::object(),
            json::array({Pickup("Gem", {0, 0, 0}),
                         // the game's own pickup
                         {{"name", "Gem2"}, {"template", "Pickup"}, {"position", {-5, 0, 4}}},
                         {{"name", "Canvas"},
                          {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
                          {"children", json::array({{{"name", "IncomeParent"},
                                                     {"components", json::array({{{"type", "RectTransform"}}})}}})}}}));
        // The HUD says what a pickup gave with the game's own floating text.
        for (json& o : scene["objects"])
            if (o["name"] == "HUD") {
                // The component is picked by position: one put ahead of it on the HUD object would
                // receive these fields instead.
                o["components"][0]["fields"]["floatingText"] = "FloatingText";
                o["components"][0]["fields"]["incomeParent"] = "Canvas/IncomeParent";
            }
        // The scene has to be loaded before the Sound object can be reached. A clip that cannot be
        // found fails the set-up, so that a sound count of 0 is never due to a missing clip.
        if (!LoadFight(scene)) return false;
        AudioManager& audio = Get<AudioManager>("Sound");
        audio.collectGem = AudioClips::Find("CollectGem");
        return audio.collectGem != nullptr;
    }
    // Asks for what is playing at this moment, so a test has to ask within a few frames of the
    // pickup.
    int GemSounds() { return Get<AudioSource>("Sound/Low").CountPlaying(AudioClips::Find("CollectGem")); }
    bool Exists(const char* path) { return world.Find(path) != nullptr; }
};

// Several colliders of the player meet the trigger in the same step. If each of them counted, the
// whip would grow by a multiple of WhipLengthFactor, so the test asks for exactly one factor, one
// sound and one burst.
TEST_F(Pickups, ThePlayersLimbsComingInTogetherLengthenTheWhipOnce) {
    ASSERT_TRUE(Arena());
    const float before = player().whipLength;
    Teleport(Get("OpponentManager/Player"), {0, 0, 0});  // capsule and every limb inside at once
    // Two frames of 1/60 s make 0.033 s, more than one physics step of 0.02 s, so the trigger is
    // met and the pickup's removal has taken effect before the checks.
    Frames(2);
    EXPECT_FLOAT_EQ(player().whipLength, before + PlayerController::WhipLengthFactor);
    EXPECT_EQ(GemSounds(), 1);
    EXPECT_FALSE(Exists("Gem"));
    // The burst outlives its pickup where it was taken, then goes too.
    ASSERT_TRUE(Exists("Burst"));
    // The path has no "Gem/" in front: the effect left its parent before the pickup was destroyed,
    // or it would have gone with it.
    ParticleSystem& burst = Get<ParticleSystem>("Burst");
    EXPECT_EQ(burst.PlayCount(), 1);
    EXPECT_NEAR(burst.transform().Position().x, 0, 1e-4);
    // The cast drops a fraction of a frame; the 2 extra frames cover that and the frame in which
    // the removal takes effect.
    Frames(static_cast<int>(Collectable::kEffectLifetime * 60) + 2);
    EXPECT_FALSE(Exists("Burst"));
    // The player has stood on the spot the whole time, so this also shows that no later frame
    // added to the whip.
    EXPECT_FLOAT_EQ(player().whipLength, before + PlayerController::WhipLengthFactor);
}

// The opponent stays inside for ten frames, enough for several physics steps. The player's turn at
// the end proves that the pickup was live all along and that the opponent's visit had not used it
// up.
TEST_F(Pickups, AnOpponentPassesThroughAPickupWithoutTakingIt) {
    ASSERT_TRUE(Arena());
    const float before = player().whipLength;
    Teleport(Get("OpponentManager/Opponent1"), {-5, 0, 4});
    Frames(10);
    EXPECT_TRUE(Exists("Gem2"));
    EXPECT_FALSE(Get<Collectable>("Gem2").isHitted);
    EXPECT_FLOAT_EQ(player().whipLength, before);
    EXPECT_EQ(GemSounds(), 0);
    // Found under Gem2, the burst is still the pickup's child; taking a pickup sets it free at the
    // root.
    EXPECT_EQ(Get<ParticleSystem>("Gem2/Burst").PlayCount(), 0);
    // The player still takes it afterwards.
    Teleport(Get("OpponentManager/Player"), {-5, 0, 4});
    Frames(2);
    EXPECT_FALSE(Exists("Gem2"));
    EXPECT_FLOAT_EQ(player().whipLength, before + PlayerController::WhipLengthFactor);
}

// Takes the silent pickup first, then the template's, and follows the words through their life:
// they appear above the pickup, climb by up to `rise`, lose alpha and end inactive rather than
// destroyed.
TEST_F(Pickups, TheGamesPickupSaysWhatItGaveInWordsThatRiseAndFade) {
    ASSERT_TRUE(Arena());
    // Counts on the search leaving out inactive objects: at the end the words still exist but are
    // hidden, and the list must be empty.
    auto shown = [&] {
        std::vector<FloatingText*> texts;
        world.Find("Canvas")->GetComponentsInChildren<FloatingText>(texts);
        return texts;
    };
    // A pickup that names no words says nothing.
    Teleport(Get("OpponentManager/Player"), {0, 0, 0});
    Frames(2);
    EXPECT_TRUE(shown().empty());

    // Copied now, because Gem2 no longer exists when the words are measured against this point.
    const Vec3 at = Get("Gem2").transform().Position();
    Teleport(Get("OpponentManager/Player"), {-5, 0, 4});
    Frames(2);
    ASSERT_EQ(shown().size(), 1u);
    // Held as a Ref so that the later check can tell whether the object was destroyed in the
    // meantime.
    Ref<FloatingText> words = shown()[0];
    // Two Text components carry the same words: the one on the floating object is the shadow, the
    // one on its Words child is the front.
    const Text& shadow = *words->GetComponent<Text>();
    const Text& text = Get<Text>(ObjectPath(words->gameObject()) + "/Words");
    EXPECT_EQ(text.text, "+reach");
    EXPECT_EQ(shadow.text, "+reach");
    // Where it stands over its point as the camera sees that point now (the camera follows the
    // player; the words keep to their point, a frame behind the camera at most).
    auto above = [&] {
        // Projects the point afresh on each call, which takes the camera's own travel out of the
        // difference and leaves the climb in y.
        const Vec3 point = Camera::Main()->WorldToScreenPoint(at + Vec3(0, Collectable::kTextHeight, 0));
        return Vec2(words->transform().Position()) - Vec2(point);
    };
    EXPECT_NEAR(above().x, 0, 5);
    EXPECT_GE(above().y, -5);
    // Two frames in, less than a tenth of the climb may be done, so the words are seen near its
    // beginning.
    EXPECT_LT(above().y, 0.1f * words->rise);
    EXPECT_NEAR(text.color.a, 1, 0.01);

    Frames(static_cast<int>(words->seconds * 60 * 0.7f));
    ASSERT_TRUE(words);
    EXPECT_NEAR(above().x, 0, 5);
    // For words lasting 1 s, about 44 of 60 frames have passed, 73 %, and a steady climb would
    // fall short of 80 %. The rise has to be quicker at the start than at the end.
    EXPECT_GT(above().y, 0.8f * words->rise) << "it rose";
    EXPECT_LT(text.color.a, 0.7f) << "and fades";
    // The bound is 0.85 * 0.7 = 0.595: the shadow is fainter than the front text and must fade in
    // step with it.
    EXPECT_LT(shadow.color.a, 0.85f * 0.7f) << "with its shadow";
    EXPECT_GT(text.color.a, 0.f);
    // The remaining 30 % of the time, plus 3 frames for the fractions lost in the two casts.
    Frames(static_cast<int>(words->seconds * 60 * 0.3f) + 3);
    EXPECT_FALSE(words->gameObject().ActiveSelf()) << "and is gone, kept hidden for the next pickup";
    EXPECT_TRUE(shown().empty());
}

// The props alone: a bare scene of one prop (under a parent at (10, 0, 0)), stepped at 60 fps
// from its first frame.
class MovingProps : public CombatScene {
protected:
    // The prop hangs under a parent at x 10, so its local and world positions differ, and a prop
    // that mixed up the two would show in the checks. `extra` objects go to the root beside the
    // parent. Returns whether the scene loaded; prop() needs that.
    bool Prop(json components, Vec3 at = {0, 0, 0}, json extra = json::array()) {
        json objects = json::array({{{"name", "Parent"},
                                     {"position", {10, 0, 0}},
                                     {"children", json::array({{{"name", "Prop"},
                                                                {"position", {at.x, at.y, at.z}},
                                                                {"components", std::move(components)}}})}}});
        for (json& e : extra) objects.push_back(std::move(e));
        return LoadJson(json{{"name", "MovingProps"}, {"objects", objects}}.dump());
    }
    // Looks the prop up on each call, so it finds the current one after another scene is loaded; a
    // reference kept from before would not.
    Transform& prop() { return Get("Parent/Prop").transform(); }
    // Steps `seconds` at 60 fps, calling `sample` after each frame.
    void Run(float seconds, const std::function<void()>& sample = {}) {
        // Rounds to whole frames: 1.1 s gives 66, and 1/60 s gives 1 where a plain cast could fall
        // to 0 if the product landed just below 1.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            world.Step(1.0f / 60);
            if (sample) sample();
        }
    }
};

// What a prop did over a run: the extremes of its local height and x scale.
struct Extent {
    // The starting values lie far outside the heights and scales met here, so the first sample
    // replaces them. Read the extremes only after a sample.
    float minY = 1e9f, maxY = -1e9f, minScale = 1e9f, maxScale = -1e9f;
};

// One row of the motion table. Either function may be left empty; the runner then skips that
// check.
struct MotionCase {
    const char* name;
    json components;
    Vec3 start;
    float seconds;
    std::function<void(Transform&, int frame)> each;  // after each frame of the run
    std::function<void(Transform&, const Extent&)> atEnd;
};

// If the prop moved a fixed length per frame while turning by time, the circle would be half as
// large at 30 fps as at 60 and twice as large at 120. Equal heights show that the step follows the
// frame time.
TEST_F(MovingProps, TheCirclersRadiusIsTheSameAtThirtySixtyAndAHundredTwentyFps) {
    float heights[3];
    const int rates[] = {30, 60, 120};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Prop(json::array({{{"type", "Circler"}}})));
        Extent e;
        for (int f = 0; f < rates[i] * 2 * 314 / 1000 + 1; ++f) {  // a turn: 2 pi / 10 s
            // The loop's bound is a turn of 0.628 s in whole-number arithmetic, plus one frame: 19
            // frames at 30 fps, 38 at 60 and 76 at 120.
            world.Step(1.0f / static_cast<float>(rates[i]));
            e.minY = std::min(e.minY, prop().LocalPosition().y);
            e.maxY = std::max(e.maxY, prop().LocalPosition().y);
        }
        heights[i] = e.maxY - e.minY;
        world.Destroy(&Get("Parent"));
        world.Step(1.0f / 60);
    }
    // About 2 * 0.1 * 60 / 10 across; the polygon's corners differ a little with the step.
    EXPECT_NEAR(heights[1], 1.2f, 0.02f);
    // A step that ignored the frame time would miss by far more than 0.03: the heights would be
    // about 0.6, 1.2 and 2.4.
    EXPECT_NEAR(heights[0], heights[1], 0.03f);
    EXPECT_NEAR(heights[2], heights[1], 0.03f);
}

// Each row loads its own prop and is judged twice: `each` sees the prop after every frame, `atEnd`
// sees where it stopped and the extremes gathered on the way.
TEST_F(MovingProps, EachMovingPropMovesAsItsSettingsSay) {
    const float pi = std::numbers::pi_v<float>;
    const MotionCase cases[] = {
        {"Spinner 90 deg/s about up",
         json::array({{{"type", "Spinner"}, {"fields", {{"minSpeed", 90}, {"maxSpeed", 90}, {"axis", {0, 1, 0}}}}}}),
         {0, 0, 0},
         1.5f,
         {},
         [](Transform& t, const Extent&) {
             // +135 degrees about up, clockwise from above: forward has turned past +x toward the back.
             const Vec3 f = t.LocalRotation() * math::Forward;
             // 90 deg/s for 1.5 s is 135 degrees, so x is 0.707 and z is -0.707. A turn the other
             // way gives the same z but a negative x, so x is what tells the direction.
             EXPECT_NEAR(f.x, std::sin(135 * math::Deg2Rad), 1e-3);
             EXPECT_NEAR(f.z, std::cos(135 * math::Deg2Rad), 1e-3);
             EXPECT_EQ(t.LocalPosition(), Vec3(0, 0, 0));
         }},
        {"Spinner about its own x axis",
         json::array({{{"type", "Spinner"}, {"fields", {{"minSpeed", 45}, {"maxSpeed", 45}, {"axis", {1, 0, 0}}}}}}),
         {0, 0, 0},
         2,
         {},
         [](Transform& t, const Extent&) { EXPECT_NEAR(std::fabs((t.LocalRotation() * math::Forward).y), 1, 1e-3); }},
        {"Pulser 0.2 at pi rad/s: up to +0.2 and back once a second",
         json::array({{{"type", "Pulser"}, {"fields", {{"scaleAmount", 0.2}, {"axis", {1, 1, 1}}, {"speed", pi}}}}}),
         {0, 0, 0},
         2,
         [](Transform& t, int) {
             const Vec3 s = t.LocalScale();
             EXPECT_FLOAT_EQ(s.x, s.y);
             EXPECT_FLOAT_EQ(s.y, s.z);
         },
         [](Transform&, const Extent& e) {
             EXPECT_NEAR(e.minScale, 1, 0.01);
             EXPECT_NEAR(e.maxScale, 1.2, 0.01);
             // The pulse only grows from the starting scale. A plain sine would dip to 0.8; here
             // nothing but rounding is let through.
             EXPECT_GE(e.minScale, 1 - 1e-5);
         }},
        {"Pulser with a partial axis scales only that axis",
         json::array({{{"type", "Pulser"}, {"fields", {{"scaleAmount", 1}, {"axis", {0, 0.5, 0}}, {"speed", 1}}}}}),
         {0, 0, 0},
         1,
         [](Transform& t, int) {
             EXPECT_FLOAT_EQ(t.LocalScale().x, 1);
             EXPECT_FLOAT_EQ(t.LocalScale().z, 1);
             // The most y may reach is 1 + 1 * 0.5 = 1.5. This is an upper bound only: the row
             // does not ask that the short run gets there.
             EXPECT_LE(t.LocalScale().y, 1.5f + 1e-5);
         },
         {}},
        {"Swinger up, offset 2, default range 7: between -5 and 9",
         json::array({{{"type", "Swinger"}, {"fields", {{"axis", {0, 1, 0}}, {"offset", 2}, {"speed", 2}}}}}),
         {3, 0, 5},
         4,
         [](Transform& t, int) {
             // The scene put the prop at (3, 0, 5), yet x and z read exactly 0: the swing writes
             // the whole local position, not just the part along its axis.
             EXPECT_EQ(t.LocalPosition().x, 0);  // the scene's position is replaced
             EXPECT_EQ(t.LocalPosition().z, 0);
         },
         [](Transform&, const Extent& e) {
             // Offset minus and plus range: 2 - 7 = -5 and 2 + 7 = 9. The tolerance allows for a
             // peak that falls between two frames.
             EXPECT_NEAR(e.minY, -5, 0.02);
             EXPECT_NEAR(e.maxY, 9, 0.02);
         }},
        {"Circler with speed 0 walks straight up by range each frame",
         json::array({{{"type", "Circler"}, {"fields", {{"speed", 0}, {"range", 0.1}}}}}),
         {1, 2, 3},
         0.5f,
         [](Transform& t, int frame) {
             EXPECT_FLOAT_EQ(t.LocalPosition().x, 1);
             // Without turning, the heading stays upward. Frames count from 0, so the height is
             // 2.1 after the first and 5 after the thirtieth. Unlike the swinger, the circler
             // starts from the scene's position.
             EXPECT_NEAR(t.LocalPosition().y, 2 + 0.1f * static_cast<float>(frame + 1), 1e-4);
             EXPECT_FLOAT_EQ(t.LocalPosition().z, 3);
         },
         {}},
        {"Circler defaults: a circle of radius about 0.6 at 60 fps, clockwise from upward",
         json::array({{{"type", "Circler"}}}),
         {0, 0, 0},
         2 * pi / 10,  // one turn
         [](Transform& t, int frame) {
             EXPECT_GE(t.LocalPosition().x, -0.01);  // clockwise from upward: the circle lies to the right
             EXPECT_FLOAT_EQ(t.LocalPosition().z, 0);
         },
         [](Transform& t, const Extent& e) {
             // The path is a polygon with sides of 0.1 that turns by 10/60 rad at each corner. Its
             // outer radius is 0.1 / (2 * sin(0.0833)) = 0.6007, which makes the height about 1.2.
             EXPECT_NEAR(e.maxY - e.minY, 2 * 0.1f / (2 * std::sin(10.0f / 60 / 2)), 0.05);
             // The turn rounds to 38 frames, 6.33 rad against 6.28, so the prop ends less than one
             // step past its start.
             EXPECT_LT(math::Length(t.LocalPosition()), 0.1f);  // back near the start after a turn
         }},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Prop(c.components, c.start));
        Extent e;
        // Run samples only after a step, so the height before the first frame is put in by hand.
        e.minY = e.maxY = prop().LocalPosition().y;
        int frame = 0;
        Run(c.seconds, [&] {
            Transform& t = prop();
            e.minY = std::min(e.minY, t.LocalPosition().y);
            e.maxY = std::max(e.maxY, t.LocalPosition().y);
            e.minScale = std::min(e.minScale, t.LocalScale().x);
            e.maxScale = std::max(e.maxScale, t.LocalScale().x);
            if (c.each) c.each(t, frame);
            // Raised after the check, so `each` gets 0 for the first frame.
            ++frame;
        });
        if (c.atEnd) c.atEnd(prop(), e);
    }
}

TEST_F(MovingProps, APausedSwingOrPulseHoldsAndRestartsFromPhaseZero) {
    ASSERT_TRUE(Prop(
        json::array({{{"type", "Swinger"}, {"fields", {{"axis", {0, 1, 0}}, {"offset", 2}, {"speed", 1.3}}}},
                     {{"type", "Pulser"}, {"fields", {{"scaleAmount", 0.5}, {"axis", {1, 1, 1}}, {"speed", 1.3}}}}})));
    Swinger& swinger = Get<Swinger>("Parent/Prop");
    Pulser& pulser = Get<Pulser>("Parent/Prop");
    // For a sine, 1.1 s at 1.3 rad/s is a phase of 1.43, close to the top: a height of about 8.9.
    // Stopping that far from the offset keeps a restart from being mistaken for a swing that
    // simply went on.
    Run(1.1f);
    swinger.pause = pulser.pause = true;
    // One frame passes with the pause set before the pose is read, so the hold is compared with a
    // frame that was already paused.
    Run(1.0f / 60);
    const Vec3 heldAt = prop().LocalPosition();
    const Vec3 heldScale = prop().LocalScale();
    Run(0.7f);
    EXPECT_EQ(prop().LocalPosition(), heldAt);
    EXPECT_EQ(prop().LocalScale(), heldScale);
    swinger.pause = pulser.pause = false;
    Run(1.0f / 60);
    // From offset toward offset + MaxRange, and from the starting scale up.
    float y = prop().LocalPosition().y;
    // One frame after the release the phase is 1.3 / 60 = 0.022, which puts the height at about 2
    // + 7 * 0.022 = 2.15 and the scale at about 1.011, both inside their tolerances.
    EXPECT_NEAR(y, 2, 0.2);
    EXPECT_GT(y, 2);
    EXPECT_NEAR(prop().LocalScale().x, 1, 0.02);
    // After ten more frames the phase is about 0.24, still well short of the top at 1.57, so each
    // frame must be higher than the one before.
    for (int i = 0; i < 10; ++i) {
        Run(1.0f / 60);
        EXPECT_GT(prop().LocalPosition().y, y);
        y = prop().LocalPosition().y;
    }
}

TEST_F(MovingProps, ARandomSpinnerKeepsOneSpeedInItsRangeAndTurnsEitherWay) {
    json objects = json::array();
    for (int i = 0; i < 24; ++i)
        objects.push_back(
            {{"name", "Spinner" + std::to_string(i)},
             {"components",
              json::array(
                  {{{"type", "Spinner"},
                    {"fields",
                     {{"minSpeed", 30}, {"maxSpeed", 60}, {"axis", {0, 1, 0}}, {"randomizeDirection", true}}}}})}});
    // Seeded right before the load, because the spinners draw their speed and direction as they
    // are created; the same seed gives the same draws on each run.
    Random::InitState(7);
    ASSERT_TRUE(LoadJson(json{{"name", "Spinners"}, {"objects", objects}}.dump()));
    int clockwise = 0;
    for (int i = 0; i < 24; ++i) {
        Spinner& r = Get<Spinner>("Spinner" + std::to_string(i));
        EXPECT_GE(r.Speed(), 30);
        EXPECT_LE(r.Speed(), 60);
        ASSERT_TRUE(r.Sign() == 1 || r.Sign() == -1);
        clockwise += r.Sign() == 1;
    }
    // With 24 even draws, the chance that all fall on one side is 2 / 2^24, about 1 in 8 million.
    EXPECT_GT(clockwise, 0);
    EXPECT_LT(clockwise, 24);
    // The speed drawn at creation stays: a third of a second turns it by a third of its speed.
    Spinner& first = Get<Spinner>("Spinner0");
    const float speed = first.Speed();
    // The first step comes before the yaw is read, so the measured stretch is 20 full frames of
    // turning.
    world.Step(1.0f / 60);
    const float yaw0 = first.transform().LocalEulerAngles().y;
    Run(1.0f / 3);
    float turned = first.transform().LocalEulerAngles().y - yaw0;
    // Angles wrap at 360: going from 350 to 5 reads as -345 and becomes 15. The true turn is at
    // most 60 / 3 = 20 degrees, far from the 180 at which the direction would be unclear.
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    EXPECT_NEAR(turned, speed * static_cast<float>(first.Sign()) / 3, 0.05);
    EXPECT_EQ(first.Speed(), speed);
}

TEST_F(MovingProps, ARoadPieceTravelsAFixedStepPerPhysicsStepAndJumpsBackAtTheStartMarkerInItsLane) {
    // The marker's world x of 28 is the piece's lane: local 18 under a parent at x 10. In another
    // lane the two triggers would not meet.
    json marker = {{"name", "StartMarker"},
                   {"tag", "StartPos"},
                   {"position", {28, 2, -40}},
                   {"components",
                    json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {4, 4, 1}}}}}})}};
    // A piece of scenery, as on the runway level: a trigger that nothing stands on, meeting a trigger.
    ASSERT_TRUE(Prop(json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {2, 0.2, 2}}}}},
                                  {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                                  {{"type", "RoadMover"}, {"fields", {{"direction", {0, 0, -1}}}}}}),
                     {18, 2, 0}, json::array({marker})));  // in a lane off the middle, as on the runway level
    const float z0 = prop().LocalPosition().z;
    Run(0.2f);  // ten physics steps at 50 Hz
    // 15 units in ten steps is 1.5 a step along the direction (0, 0, -1), tied to physics steps
    // rather than to the 12 frames run here.
    EXPECT_NEAR(prop().LocalPosition().z, z0 - 15, 1e-3);
    EXPECT_EQ(prop().LocalPosition().x, 18);
    // It meets the marker at z -40 within a few more steps and starts over at z 368.
    float lowest = prop().LocalPosition().z;
    bool jumped = false;
    // The marker is about 25 units ahead, and 60 frames allow for 50 physics steps, 75 units. The
    // limit ends the loop if the piece never jumps.
    for (int i = 0; i < 60 && !jumped; ++i) {
        Run(1.0f / 60);
        // The piece began at z 0 and moves toward -z, so a value above 300 can only come from the
        // jump.
        jumped = prop().LocalPosition().z > 300;
        if (!jumped) lowest = std::min(lowest, prop().LocalPosition().z);
    }
    ASSERT_TRUE(jumped);
    // With half depths of 1 and 0.5 the boxes touch at about z -38.5, so -44 leaves between three
    // and four steps for the contact to act.
    EXPECT_GT(lowest, -44);                                       // it never ran far past the marker
    EXPECT_NEAR(prop().LocalPosition().z, 368, 1.5f * 2 + 1e-3);  // at most a step or two since the jump
    EXPECT_EQ(prop().LocalPosition().x, 18) << "left its lane";
    EXPECT_EQ(prop().LocalPosition().y, 2);
}

TEST_F(MovingProps, ABillboardFacesTheCamerasWayUprightAndDoesNothingWithoutACamera) {
    json camera = {{"name", "Cam"},
                   {"tag", "MainCamera"},
                   {"position", {0, 10, -10}},
                   {"rotation", {35, 40, 20}},
                   {"components", json::array({{{"type", "Camera"}}})}};
    ASSERT_TRUE(Prop(json::array({{{"type", "BillBoard"}}}), {0, 0, 0}, json::array({camera})));
    Run(1.0f / 60);
    const Vec3 camForward = Get("Cam").transform().Forward();
    const Vec3 forward = prop().Forward();
    // A dot product of 1 between unit vectors means the same direction. The prop takes over the
    // camera's heading; it does not turn toward the place where the camera stands.
    EXPECT_NEAR(glm::dot(forward, camForward), 1, 1e-4);
    EXPECT_NEAR(prop().Right().y, 0, 1e-4);  // no roll, though the camera rolls
    // A level right vector would also fit a prop hanging upside down; this rules that out.
    EXPECT_GT(prop().Up().y, 0);

    // The new scene brings no camera, and the rotation has to stay exactly as it was through all 6
    // frames.
    ASSERT_TRUE(Prop(json::array({{{"type", "BillBoard"}}}), {0, 0, 0}));
    const Quat before = prop().Rotation();
    Run(0.1f);
    EXPECT_EQ(prop().Rotation(), before);
}

}  // namespace
}  // namespace lf::test
