// The fail panel (its sound per showing, the replay), the first level's hints, the upgrade
// panel's steps and the HUD's sound settings, on the game's own first level.
#include "input/joystick.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/button_sound.h"
#include "ui/level_title.h"
#include "ui/panels_fixture.h"
#include "ui/tutorial.h"
#include "ui/vid_upgrade_panel.h"

namespace lf::test {
namespace {

using SmallPanelsTest = PanelsFixture;

TEST_F(SmallPanelsTest, TheFailPanelSoundsEachTimeItIsShownAndReplaysTheSameLevel) {
    // A fatal failure inside a helper returns only from that helper. The wrapper ends the whole
    // test, so nothing below looks up objects in a scene that did not load.
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Slow motion is set before the panel is shown, so the 1.0 read further down must come from
    // the panel and not from a speed that was normal all along.
    Time::SetTimeScale(0.25f);
    UIManager::Instance()->ShowLevelFailedPanel();
    EXPECT_TRUE(Active("Canvas/FailedPanel"));
    EXPECT_FALSE(Active("Canvas/HUD/EnemyCountBox"));
    EXPECT_EQ(Sounding(AudioManager::Instance()->fail), 1);
    flow.Steps(1);
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "the panel's start sets normal speed";
    // The panel is hidden by hand so that the second call shows it anew. The count of 2 ties the
    // sound to the showing, not to the panel's first start.
    world.Find("Canvas/FailedPanel")->SetActive(false);
    UIManager::Instance()->ShowLevelFailedPanel();
    EXPECT_EQ(Sounding(AudioManager::Instance()->fail), 2) << "once per showing";

    // The count is taken just before the press, so the single extra event checked below belongs to
    // the replay, whatever the launch had already logged.
    const size_t startsBefore = flow.Events().size();
    Get<Button>("Canvas/FailedPanel/ReplayButton").Press();
    flow.Steps(2);  // the load at the frame's end, the level's start in the next
    EXPECT_EQ(flow.ActiveIndex(), 1);
    EXPECT_FALSE(Active("Canvas/FailedPanel")) << "a new scene";
    const auto events = flow.Events();
    // This must be an ASSERT: it proves the list holds at least one entry before back() reads it.
    ASSERT_EQ(events.size(), startsBefore + 1);
    EXPECT_EQ(events.back(), "level_started 1") << "the same level number";
    EXPECT_EQ(Sounding(AudioManager::Instance()->fail), 2) << "the fail sounds run on across the load";
}

TEST_F(SmallPanelsTest, TheHintsFollowThePressesAndCatches) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Tutorial* tut = Tutorial::Instance();
    ASSERT_NE(tut, nullptr);
    const char* drag = "Canvas/TutorialHints/DragHint";
    const char* turn = "Canvas/TutorialHints/RotateHint";
    const char* lash = "Canvas/TutorialHints/LashHint";
    EXPECT_TRUE(Active(drag));
    EXPECT_FALSE(Active(turn));
    EXPECT_FALSE(Active(lash));
    EXPECT_EQ(Get<Text>(std::string(lash) + "/Label").text, "Let go to lash");
    EXPECT_EQ(Get<Text>(std::string(turn) + "/Label").text, "Let go again to throw");
    Joystick& stick = *Joystick::Instance();
    // Press, drag and release without a catch: the drag hint goes, what a release does stays.
    stick.OnMouseDownEvent.Invoke();
    EXPECT_TRUE(Active(lash));
    stick.OnMouseUpEvent.Invoke();
    EXPECT_FALSE(Active(drag));
    EXPECT_FALSE(Active(turn));
    EXPECT_TRUE(Active(lash)) << "a lash at nothing has not taught it yet";
    // One press and one release bring the tutorial to step 2 even without a catch. From there on a
    // release hides the turn hint, as the loop below relies on.
    EXPECT_EQ(tut->Step(), 2);
    // The first round checks that a catch swaps the lash hint for the turn hint. The second checks
    // that the turn hint returns at a later catch while the lash and drag hints stay gone.
    for (int catchNo = 0; catchNo < 2; ++catchNo) {
        // The call takes the place of a real catch, so the test needs no opponent within reach.
        tut->ActiveRotateTut();
        EXPECT_TRUE(Active(turn)) << catchNo;
        EXPECT_FALSE(Active(lash)) << "learnt at the first catch";
        stick.OnMouseDownEvent.Invoke();
        EXPECT_TRUE(Active(turn)) << "a press leaves it";
        EXPECT_FALSE(Active(drag)) << "and never brings the drag hint back";
        stick.OnMouseUpEvent.Invoke();
        EXPECT_FALSE(Active(turn)) << "the release that hurls hides it";
    }
}

TEST_F(SmallPanelsTest, TheLevelsNameShowsAsItOpensAndFadesOnTheRealClock) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const char* title = "Canvas/HUD/LevelTitle";
    EXPECT_TRUE(Active(title));
    EXPECT_EQ(Get<Text>(std::string(title) + "/Name").text, "First Steps");
    // The waits are built from the component's own hold and fade times, so retuning those does not
    // break the test.
    LevelTitle& shown = Get<LevelTitle>(title);
    // On game time, a scale of 0.05 would stretch the hold twentyfold and the title would still be
    // fully opaque at the half-fade check.
    Time::SetTimeScale(0.05f);  // a hit-stop at the start holds nothing up
    flow.Seconds(shown.holdSeconds - 0.1f);
    EXPECT_FLOAT_EQ(Get<CanvasGroup>(title).alpha, 1);
    // The 0.1 s held back above is added here, which lands half a fade past the end of the hold.
    // The bounds of 0.2 and 0.8 leave room for frame rounding around the middle.
    flow.Seconds(shown.fadeSeconds / 2 + 0.1f);
    EXPECT_GT(Get<CanvasGroup>(title).alpha, 0.2f);
    EXPECT_LT(Get<CanvasGroup>(title).alpha, 0.8f);
    flow.Seconds(shown.fadeSeconds);
    EXPECT_FALSE(Active(title));
    // The scale is set on the clock class and not on this test's world, so it is put back for
    // whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(SmallPanelsTest, TheFirstPressFadesTheLevelsNameAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const char* title = "Canvas/HUD/LevelTitle";
    const LevelTitle& shown = Get<LevelTitle>(title);
    // The press has to fall within the hold. The check after it tells an early fade from the
    // ordinary one as long as holdSeconds is longer than 0.3 s plus half a fade.
    flow.Seconds(0.3f);
    Joystick::Instance()->OnMouseDownEvent.Invoke();
    flow.Seconds(shown.fadeSeconds / 2);
    EXPECT_LT(Get<CanvasGroup>(title).alpha, 0.8f) << "fading from the press, not after the hold";
    flow.Seconds(shown.fadeSeconds / 2 + 0.05f);
    EXPECT_FALSE(Active(title));
}

TEST(LevelTitleName, TheNameAfterTheLevelNumberOrTheWholeName) {
    // The name is what follows the colon, with or without a space: "Arena:Fire" gives "Fire". With
    // no colon the whole text stays, and with only a space after it, as in "Odd: ", the part
    // before the colon is shown.
    const std::pair<const char*, const char*> cases[] = {{"Level 5: The Plaza", "The Plaza"},
                                                         {"Level 1", "Level 1"},
                                                         {"Arena:Fire", "Fire"},
                                                         {"Odd: ", "Odd"},
                                                         {"", ""}};
    for (const auto& [scene, shown] : cases) EXPECT_EQ(LevelTitle::ShownName(scene), shown) << scene;
}

TEST_F(SmallPanelsTest, TheReleaseBeforeAnyPressLeavesTheTurnHint) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // The hint is brought up while the tutorial is still at step 1. The same release hides it in
    // the hints test, where an earlier press and release had moved the tutorial to step 2.
    Tutorial::Instance()->ActiveRotateTut();
    Joystick::Instance()->OnMouseUpEvent.Invoke();  // step 1: the release does nothing yet
    EXPECT_TRUE(Active("Canvas/TutorialHints/RotateHint"));
}

TEST_F(SmallPanelsTest, UpgradeStepsThroughItsLevelsWithEffectsAndAPulse) {
    // The shown-only upgrade panel on a level of its own making (the game's fail panel carries
    // a real offer instead).
    ASSERT_NO_FATAL_FAILURE(Launch());
    Transform* failed = &world.Find("Canvas/FailedPanel")->transform();
    GameObject& holder = *world.CreateObject("ShownUpgrade", failed);
    VidUpgradePanel& panel = *holder.AddComponent<VidUpgradePanel>();
    GameObject& iconObject = *world.CreateObject("Icon", &holder.transform());
    panel.icon = iconObject.AddComponent<Image>();
    GameObject& buttonObject = *world.CreateObject("Button", &holder.transform());
    // The panel takes the button as a bare transform, which the pulse scales. The test calls
    // Upgrade() directly instead of pressing anything.
    panel.button = &buttonObject.transform();
    panel.textBtn = world.CreateObject("Label", &buttonObject.transform())->AddComponent<Text>();
    ParticleSystem& upgradeVFX = *world.CreateObject("UpgradeVFX", &holder.transform())->AddComponent<ParticleSystem>();
    ParticleSystem& lastVFX = *world.CreateObject("LastVFX", &holder.transform())->AddComponent<ParticleSystem>();
    panel.upgradeVFX = &upgradeVFX;
    panel.lastVFX = &lastVFX;
    // The references are all filled in before the panel is shown and a frame is stepped, so the
    // component never runs here with one of them unset.
    UIManager::Instance()->ShowLevelFailedPanel();
    flow.Steps(1);
    // Each pair is the label after a press and the total plays of lastVFX so far. The fourth press
    // reaches 100 and plays it once; the fifth stays at 100 and adds none, though upgradeVFX still
    // plays and reaches 5.
    const std::pair<const char*, int> steps[] = {
        {"Level 10", 0}, {"Level 25", 0}, {"Level 50", 0}, {"Level 100", 1}, {"Level 100", 1}};
    int press = 0;
    for (auto [label, lastPlays] : steps) {
        ++press;
        panel.Upgrade();
        EXPECT_EQ(panel.textBtn->text, label) << press;
        EXPECT_EQ(upgradeVFX.PlayCount(), press);
        EXPECT_EQ(lastVFX.PlayCount(), lastPlays) << press;
        // The wait outlasts the 0.3 s pulse, so each press starts from the resting scale.
        Seconds(0.35f);
    }
    EXPECT_EQ(panel.Level(), 100);
    // The pulse: up to 1.5 in 0.15 s and back by 0.3 s, on the icon and the button together.
    panel.Upgrade();
    Transform& icon = iconObject.transform();
    // The extra frame allows for the pulse starting on the step after the call. The reading falls
    // close to the peak, hence the tolerance of 0.05.
    Seconds(0.15f + 1.0f / 60);
    EXPECT_NEAR(icon.LocalScale().x, 1.5f, 0.05f);
    EXPECT_NEAR(buttonObject.transform().LocalScale().x, 1.5f, 0.05f);
    // About 0.37 s have now passed since the press, beyond the pulse's 0.3 s, so both scales must
    // be back at exactly 1.
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(buttonObject.transform().LocalScale().x, 1.0f);
}

TEST_F(SmallPanelsTest, SoundSettingsSwitchThroughTheManagerAreStoredAndComeBackAtTheNextLaunch) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const std::string S = "Canvas/HUD/Settings";
    EXPECT_FALSE(Active(S + "/Panel"));
    // The panel has to be opened first, because switches inside a hidden panel ignore presses.
    Get<Button>(S + "/SettingsButton").Press();
    ASSERT_TRUE(Active(S + "/Panel"));
    EXPECT_EQ(Label(S + "/Panel/MusicButton/Label"), "Music: On");
    EXPECT_EQ(Label(S + "/Panel/VibrationButton/Label"), "Vibration: On");
    Get<Button>(S + "/Panel/MusicButton").Press();
    Get<Button>(S + "/Panel/SfxButton").Press();
    Get<Button>(S + "/Panel/VibrationButton").Press();
    AudioManager& audio = *AudioManager::Instance();
    float db = 0;
    ASSERT_TRUE(audio.masterMixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, -80.0f);
    ASSERT_TRUE(audio.masterMixer->GetFloat("SFXVolume", db));
    EXPECT_EQ(db, -80.0f);
    EXPECT_FALSE(audio.SFX());
    EXPECT_FALSE(audio.Vibration());
    EXPECT_EQ(Label(S + "/Panel/MusicButton/Label"), "Music: Off");
    EXPECT_EQ(Label(S + "/Panel/SfxButton/Label"), "Sound: Off");
    EXPECT_EQ(Label(S + "/Panel/VibrationButton/Label"), "Vibration: Off");
    // The default of -1 makes a key that was never written fail, where a default of 0 would pass
    // for a stored "off".
    for (const char* key : {prefs::kMusicOn, prefs::kSoundOn, prefs::kVibrationOn})
        EXPECT_EQ(flow.prefs().GetInt(key, -1), 0) << key;

    // The next scene's switches show what the surviving manager holds.
    ASSERT_TRUE(world.LoadSceneNow(2));
    // The manager outlives the load, so the audio reference is still used below. The labels belong
    // to the new scene and are looked up again by path.
    flow.Steps(1);
    EXPECT_EQ(Label(S + "/Panel/MusicButton/Label"), "Music: Off");
    EXPECT_EQ(Label(S + "/Panel/SfxButton/Label"), "Sound: Off");
    // The settings panel is closed again in the new scene, so this press must change nothing. The
    // check fails only if the volume can be read and lies above -80.
    Get<Button>(S + "/Panel/MusicButton").Press();
    EXPECT_FALSE(audio.masterMixer->GetFloat("MusicVolume", db) && db > -80) << "hidden switches do not click";
    Get<Button>(S + "/SettingsButton").Press();
    Get<Button>(S + "/Panel/MusicButton").Press();
    ASSERT_TRUE(audio.masterMixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, -10.47f) << "on again at the music's level, not 0 dB";
    EXPECT_EQ(flow.prefs().GetInt(prefs::kMusicOn, -1), 1);

    // A new launch on the same store: music on, effects and vibration off, as left.
    testing::FlowWorld next{testing::FlowWorld::GameBuild()};
    // The second world has its own store, so the three values are copied over. This has to come
    // before the scene load, since the launch reads them.
    for (const char* key : {prefs::kMusicOn, prefs::kSoundOn, prefs::kVibrationOn})
        next.prefs().SetInt(key, flow.prefs().GetInt(key));
    ASSERT_TRUE(Succeeded(next.world.LoadSceneNow(0)));
    next.Steps(2);
    AudioManager& again = *AudioManager::Instance();
    // This confirms that the readings below come from the new launch's manager and not from the
    // first world's, which still exists.
    ASSERT_NE(&again, &audio);
    EXPECT_FALSE(again.SFX());
    EXPECT_FALSE(again.Vibration());
    ASSERT_TRUE(again.masterMixer->GetFloat("SFXVolume", db));
    EXPECT_EQ(db, -80.0f);
    ASSERT_TRUE(again.masterMixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, -10.47f);
    // The same path exists in both worlds, so the label is looked up through next.world
    // explicitly.
    EXPECT_EQ(next.world.Find(S + "/Panel/SfxButton/Label")->GetComponent<Text>()->text, "Sound: Off");
}

TEST_F(SmallPanelsTest, AStoredSwitchThatIsNeitherOnNorOffIsReadAsOnAndNamed) {
    // One key holds the wrong type and the other a number that is neither 0 nor 1. Both are stored
    // before the launch, which is when the switches are read.
    flow.prefs().SetString(prefs::kSoundOn, "yes");
    flow.prefs().SetInt(prefs::kMusicOn, 7);
    std::vector<std::string> log;
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    ASSERT_NO_FATAL_FAILURE(Launch());
    Log::SetSink(old);
    EXPECT_TRUE(AudioManager::Instance()->SFX());
    float db = 0;
    ASSERT_TRUE(AudioManager::Instance()->masterMixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, -10.47f);
    int named = 0;
    // A line adds at most 1, even if it names both keys. The quotes are part of the search, so a
    // longer key that merely contains the name does not count.
    for (const std::string& line : log)
        named += line.find("\"SoundOn\"") != std::string::npos || line.find("\"MusicOn\"") != std::string::npos;
    EXPECT_EQ(named, 2);
}

TEST_F(SmallPanelsTest, ATapOnTheSettingsButtonOpensItAndDoesNotStartPlay) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const Vec3 c = world.Find("Canvas/HUD/Settings/SettingsButton")->GetComponent<RectTransform>()->WorldCenter();
    // The first tap opens the panel and the second closes it, so the expected state is the loop
    // value itself. Down and up go in separate frames, as in a real tap.
    for (bool open : {true, false}) {
        EventSystem::For(world).QueuePointer(PointerEventType::Down, {c.x, c.y});
        flow.Steps(1);
        EventSystem::For(world).QueuePointer(PointerEventType::Up, {c.x, c.y});
        flow.Steps(1);
        EXPECT_EQ(Active("Canvas/HUD/Settings/Panel"), open);
    }
    EXPECT_FALSE(GameManager::Instance()->GameStarted()) << "the joystick never saw the tap";
    EXPECT_TRUE(Active("Canvas/HUD/TotalGemBox"));
}

TEST_F(SmallPanelsTest, EveryButtonOfTheLevelTapsOnceAndAnInertOneIsSilent) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    std::vector<Button*> buttons;
    world.Find("Canvas")->GetComponentsInChildren(buttons, true);
    // Without a minimum, the loop below would pass on an empty list. The search includes inactive
    // objects, so buttons in panels still hidden are checked too.
    ASSERT_GE(buttons.size(), 7u);
    for (Button* b : buttons) EXPECT_NE(b->gameObject().GetComponent<ButtonSound>(), nullptr) << b->gameObject().name;
    const AudioClip* click = AudioManager::Instance()->click;
    ASSERT_NE(click, nullptr);
    Button& settings = Get<Button>("Canvas/HUD/Settings/SettingsButton");
    settings.Press();
    EXPECT_EQ(Sounding(click), 1);
    // The switches inside click once each too, whichever way they switch.
    flow.Steps(1);
    // The count is read afresh after the frame, so the sums below do not depend on whether the
    // first click is still sounding.
    const int open = Sounding(click);
    // No frame is stepped from here to the end, so no click can run out between the presses and
    // each adds exactly one.
    Get<Button>("Canvas/HUD/Settings/Panel/MusicButton").Press();
    EXPECT_EQ(Sounding(click), open + 1) << "Music";
    // This press turns the effects off, yet its own click is still counted.
    Get<Button>("Canvas/HUD/Settings/Panel/SfxButton").Press();
    EXPECT_EQ(Sounding(click), open + 2) << "Sound";
    Get<Button>("Canvas/HUD/Settings/Panel/VibrationButton").Press();
    EXPECT_EQ(Sounding(click), open + 3) << "Vibration";
    settings.interactable = false;
    settings.Press();
    EXPECT_EQ(Sounding(click), open + 3) << "a button that does nothing makes no sound";
}

}  // namespace
}  // namespace lf::test
