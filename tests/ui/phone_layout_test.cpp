// The level's interface laid out on a phone-sized screen, as boxes in pixels: the desktop
// window's 540x960 and a 390x844 phone at pixel ratio 3. The banners, hints and HUD boxes that
// can show together never cover each other, nor do the boss's life pips during its intro; no
// hint covers the player; the fail panel's buttons sit inside its card; every shop button is a
// comfortable touch size (44 CSS px on the phone, 60 px in the window) inside the shop's window.
#include <string>
#include <utility>
#include <vector>

#include "combat/player_controller.h"
#include "opponents/boss_controller.h"
#include "opponents/boss_intro.h"
#include "platform/core/object_path.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/off_screen_indicator.h"
#include "platform/ui/off_screen_target.h"
#include "platform/ui/rect_transform.h"
#include "shop/shop.h"
#include "ui/panels_fixture.h"

namespace lf::test {
namespace {

struct Box {
    Vec2 min{0, 0}, max{0, 0};
    bool Intersects(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool Inside(const Box& o) const {
        return min.x >= o.min.x && min.y >= o.min.y && max.x <= o.max.x && max.y <= o.max.y;
    }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

struct PhoneScreen {
    const char* name;
    int width, height;
    float minButtonPixels;  // a 44 CSS px finger at this screen's pixel ratio
};
const PhoneScreen kScreens[] = {{"window_540x960", 540, 960, 60}, {"phone_390x844_at_3x", 1170, 2532, 132}};

class PhoneLayoutTest : public PanelsFixture, public ::testing::WithParamInterface<PhoneScreen> {
protected:
    void SetUp() override { Screen::SetSize(GetParam().width, GetParam().height); }
    void TearDown() override { Screen::SetSize(540, 960); }

    void LaunchLevel(int level, int gems = 100) {
        flow.prefs().SetInt(prefs::kCurrentSceneIndex, level);
        flow.prefs().SetInt(prefs::kCurrentLevelNumber, level);
        flow.prefs().SetString(prefs::kGemAmount, std::to_string(gems));
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
        flow.Steps(2);
        ASSERT_EQ(flow.ActiveIndex(), level);
    }
    // Shown for the measure: rectangles are laid out whether or not their objects are active.
    void Show(const std::string& path) {
        GameObject* o = world.Find(path);
        ASSERT_NE(o, nullptr) << path;
        for (Transform* t = &o->transform(); t; t = t->Parent()) t->gameObject().SetActive(true);
    }
    Box BoxOf(const std::string& path) {
        Vec3 c[4]{};
        GameObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (o) o->GetComponent<RectTransform>()->GetWorldCorners(c);
        Box b{Vec2(c[0]), Vec2(c[0])};
        for (const Vec3& p : c) b.min = glm::min(b.min, Vec2(p)), b.max = glm::max(b.max, Vec2(p));
        return b;
    }
    void ExpectPipsClearDuringTheIntro(int level);
    Box ScreenBox() const { return {{0, 0}, {float(GetParam().width), float(GetParam().height)}}; }
};

const char* const kTitle = "Canvas/HUD/LevelTitle";
const char* const kBossBand = "Canvas/HUD/BossIntro";
const char* const kDragHint = "Canvas/TutorialHints/DragHint";
const char* const kLashHint = "Canvas/TutorialHints/LashHint";
const char* const kRotateHint = "Canvas/TutorialHints/RotateHint";

TEST_P(PhoneLayoutTest, BannersHintsAndTheHudsBoxesNeverCoverEachOther) {
    ASSERT_NO_FATAL_FAILURE(LaunchLevel(1));
    const std::vector<std::string> widgets = {kTitle,
                                              kBossBand,
                                              kDragHint,
                                              kLashHint,
                                              kRotateHint,
                                              "Canvas/HUD/LevelBox",
                                              "Canvas/HUD/TotalGemBox",
                                              "Canvas/HUD/TotalGemBox/ShopButton",
                                              "Canvas/HUD/EnemyCountBox",
                                              "Canvas/HUD/Settings/SettingsButton"};
    // Never shown together: the three hints take turns in one place over the joystick, and they
    // belong to the first level, which has no boss.
    const std::vector<std::pair<std::string, std::string>> takeTurns = {
        {kLashHint, kRotateHint}, {kDragHint, kLashHint}, {kDragHint, kRotateHint},
        {kDragHint, kBossBand},   {kLashHint, kBossBand}, {kRotateHint, kBossBand}};
    for (const std::string& w : widgets) ASSERT_NO_FATAL_FAILURE(Show(w));
    flow.Steps(1);
    // The level's number and best sit on a box of their own, as the counts beside them do, so
    // that they read over a bright pillar or sky.
    for (const char* text : {"Canvas/HUD/LevelText", "Canvas/HUD/BestLevelText"})
        EXPECT_TRUE(BoxOf(text).Inside(BoxOf("Canvas/HUD/LevelBox"))) << text << " " << BoxOf(text);
    for (size_t i = 0; i < widgets.size(); ++i) {
        EXPECT_TRUE(BoxOf(widgets[i]).Inside(ScreenBox())) << widgets[i] << " " << BoxOf(widgets[i]);
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            bool turns = false;
            for (const auto& [a, b] : takeTurns)
                turns |= (a == widgets[i] && b == widgets[j]) || (b == widgets[i] && a == widgets[j]);
            if (turns) continue;
            EXPECT_FALSE(BoxOf(widgets[i]).Intersects(BoxOf(widgets[j])))
                << widgets[i] << " " << BoxOf(widgets[i]) << " covers " << widgets[j] << " " << BoxOf(widgets[j]);
        }
    }
}

// Each hint reads beside the fight, not over it: clear of the player's body (every bone under
// its hip, padded by a limb's thickness) as the camera frames it once settled, whether the
// player stands at the start or has walked to the arena's near edge or its far corner.
TEST_P(PhoneLayoutTest, TheHintsNeverCoverThePlayersBody) {
    ASSERT_NO_FATAL_FAILURE(LaunchLevel(1));
    for (const char* hint : {kDragHint, kLashHint, kRotateHint}) ASSERT_NO_FATAL_FAILURE(Show(hint));
    PlayerController* player = PlayerController::Instance();
    ASSERT_TRUE(player && player->hip.Get());
    const Vec3 start = player->transform().Position();
    for (const Vec3 offset : {Vec3(0), Vec3(0, 0, -3), Vec3(4, 0, 5)}) {
        player->transform().SetPosition(start + offset);
        flow.Seconds(2.5f);  // the camera catches up
        const ScreenProjection project = Camera::Main()->Projection();
        const Transform& hip = *player->hip.Get();
        const float pad = std::abs(project(hip.Position() + Vec3(0, 0.25f, 0)).y - project(hip.Position()).y);
        Box body{Vec2(project(hip.Position())), Vec2(project(hip.Position()))};
        std::vector<const Transform*> bones = {&hip};
        for (size_t i = 0; i < bones.size(); ++i) {
            const Vec2 at(project(bones[i]->Position()));
            body.min = glm::min(body.min, at - Vec2(pad)), body.max = glm::max(body.max, at + Vec2(pad));
            for (int c = 0; c < bones[i]->ChildCount(); ++c) bones.push_back(bones[i]->GetChild(c));
        }
        ASSERT_TRUE(body.Intersects(ScreenBox())) << "the player is in view " << body;
        for (const char* hint : {kDragHint, kLashHint, kRotateHint})
            EXPECT_FALSE(BoxOf(hint).Intersects(body)) << hint << " " << BoxOf(hint) << " covers the player " << body
                                                       << " moved by " << offset.x << ", " << offset.z;
    }
}

// Through a boss level's intro, the screen boxes of the boss's life pips (round, facing the
// camera) stay on the screen and clear of the level's title and of the boss's name.
void PhoneLayoutTest::ExpectPipsClearDuringTheIntro(int level) {
    ASSERT_NO_FATAL_FAILURE(LaunchLevel(level));
    BossIntro* intro = world.FindObjectOfType<BossIntro>();
    ASSERT_TRUE(intro && intro->Boss());
    const Transform* pips = intro->Boss()->lifePips.Get();
    ASSERT_NE(pips, nullptr);
    int measured = 0;
    for (int moment = 0; moment < 6 && !intro->Ended(); ++moment) {
        flow.Seconds(0.25f);
        const ScreenProjection project = Camera::Main()->Projection();
        const Box title = BoxOf(kTitle), band = BoxOf(kBossBand);
        for (int i = 0; i < pips->ChildCount(); ++i) {
            const Transform* pip = pips->GetChild(i);
            if (!pip->gameObject().ActiveInHierarchy()) continue;
            const Vec3 centre = project(pip->Position());
            const float r = std::abs(project(pip->Position() + Vec3(0, 0.2f, 0)).y - centre.y);
            const Box box{Vec2(centre) - Vec2(r), Vec2(centre) + Vec2(r)};
            EXPECT_TRUE(box.Inside(ScreenBox())) << "pip " << i << " " << box;
            EXPECT_FALSE(box.Intersects(title)) << "pip " << i << " " << box << " under the title " << title;
            EXPECT_FALSE(box.Intersects(band)) << "pip " << i << " " << box << " under the name " << band;
            ++measured;
        }
    }
    EXPECT_GT(measured, 6) << "the pips were seen through the intro";
}

TEST_P(PhoneLayoutTest, TheFirstBossesLifePipsStayClearOfTheTitleAndItsName) { ExpectPipsClearDuringTheIntro(5); }
TEST_P(PhoneLayoutTest, TheLastBossesLifePipsStayClearOfTheTitleAndItsName) { ExpectPipsClearDuringTheIntro(10); }

// A probe walked round the screen just out of view: wherever its arrow lands on the edge, it
// covers neither hint nor any of the HUD's boxes that the indicator keeps clear of.
TEST_P(PhoneLayoutTest, OffScreenArrowsKeepClearOfTheHintsAndTheHudsBoxes) {
    ASSERT_NO_FATAL_FAILURE(LaunchLevel(1));
    ASSERT_NO_FATAL_FAILURE(Show(kLashHint));  // over the drag hint's level, both at once
    std::vector<OffScreenTarget*> targets;
    for (OffScreenTarget* t = OffScreenTarget::First(); t; t = t->Next()) targets.push_back(t);
    for (OffScreenTarget* t : targets) t->SetEnabled(false);
    GameObject* probe = world.CreateObject("Probe");
    probe->AddComponent<OffScreenTarget>();
    OffScreenIndicator* indicator = world.FindObjectOfType<OffScreenIndicator>();
    ASSERT_NE(indicator, nullptr);
    const std::vector<std::string> clear = {kDragHint,
                                            kLashHint,
                                            "Canvas/HUD/TotalGemBox",
                                            "Canvas/HUD/TotalGemBox/ShopButton",
                                            "Canvas/HUD/EnemyCountBox",
                                            "Canvas/HUD/Settings/SettingsButton",
                                            "Canvas/HUD/LevelText"};
    const Vec2 size(float(GetParam().width), float(GetParam().height));
    int stepped = 0;
    for (int degrees = 0; degrees < 360; degrees += 3) {
        const float a = glm::radians(float(degrees));
        const Vec2 out = size * 0.5f + Vec2(std::cos(a), std::sin(a)) * glm::length(size) * 0.6f;
        probe->transform().SetPosition(Camera::Main()->ScreenToWorldPoint(Vec3(out, 20)));
        flow.Steps(1);
        ASSERT_EQ(indicator->ShownArrows(), 1) << degrees;
        std::vector<Image*> arrows;
        indicator->gameObject().GetComponentsInChildren<Image>(arrows);
        ASSERT_EQ(arrows.size(), 1u);
        const Box arrow = BoxOf(ObjectPath(arrows[0]->gameObject()));
        // Where the line from the centre meets the edge, before any step aside.
        const Vec2 dir = glm::normalize(out - size * 0.5f);
        const Vec2 at = arrows[0]->transform().Position();
        stepped += std::abs(dir.x * (at.y - size.y * 0.5f) - dir.y * (at.x - size.x * 0.5f)) > 2;
        for (const std::string& w : clear)
            EXPECT_FALSE(arrow.Intersects(BoxOf(w))) << degrees << "°: the arrow " << arrow << " covers " << w;
    }
    EXPECT_GT(stepped, 3) << "some arrows had to step aside";
}

TEST_P(PhoneLayoutTest, TheFailPanelsButtonsAndOfferSitInsideItsCardApart) {
    ASSERT_NO_FATAL_FAILURE(LaunchLevel(1, 400));
    UIManager::Instance()->ShowLevelFailedPanel();
    flow.Steps(2);
    ASSERT_TRUE(Active("Canvas/UpgradeOffer/Offer")) << "400 gems buy the offer";
    const Box card = BoxOf("Canvas/FailedPanel/Card");
    EXPECT_TRUE(card.Inside(ScreenBox())) << card;
    const std::vector<std::string> parts = {"Canvas/FailedPanel/Title", "Canvas/FailedPanel/ReplayButton",
                                            "Canvas/UpgradeOffer/Offer", "Canvas/FailedPanel/ShopButton"};
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(BoxOf(parts[i]).Inside(card)) << parts[i] << " " << BoxOf(parts[i]) << " in " << card;
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(BoxOf(parts[i]).Intersects(BoxOf(parts[j]))) << parts[i] << " covers " << parts[j];
    }
}

TEST_P(PhoneLayoutTest, EveryShopButtonIsAFingersSizeInsideTheShopsWindow) {
    ASSERT_NO_FATAL_FAILURE(LaunchLevel(1, 400));
    Get<Button>("Canvas/HUD/TotalGemBox/ShopButton").Press();
    flow.Steps(1);
    Shop* shop = Shop::Open();
    ASSERT_NE(shop, nullptr);
    GameObject* window = world.Find(ObjectPath(shop->gameObject()) + "/Window");
    ASSERT_NE(window, nullptr);
    const Box frame = BoxOf(ObjectPath(*window));
    EXPECT_TRUE(frame.Inside(ScreenBox())) << "the window " << frame;
    std::vector<Button*> buttons;
    window->GetComponentsInChildren<Button>(buttons);
    ASSERT_GE(buttons.size(), 12u) << "close, three upgrades, four outfits, four whips";
    std::vector<Box> boxes;
    for (Button* b : buttons) {
        const std::string path = ObjectPath(b->gameObject());
        const Box box = BoxOf(path);
        EXPECT_GE(box.max.y - box.min.y, GetParam().minButtonPixels) << path;
        EXPECT_GE(box.max.x - box.min.x, GetParam().minButtonPixels) << path;
        EXPECT_TRUE(box.Inside(frame)) << path << " " << box << " clipped by " << frame;
        for (const Box& other : boxes) EXPECT_FALSE(box.Intersects(other)) << path;
        boxes.push_back(box);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const auto& screen) { return std::string(screen.param.name); });

}  // namespace
}  // namespace lf::test
