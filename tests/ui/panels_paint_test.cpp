// The reward and fail panels as the painter draws them over a won or lost level, rasterised in
// software at the phone's size: the needle on its dial, the claim buttons with their amounts,
// the replay button. (Set LASHFALL_UI_SNAPSHOTS to a folder to keep the pictures.)
#include <array>
#include <cstdlib>

#include "platform/render/particle_system.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/rect_transform.h"
#include "support/ui_raster.h"
#include "ui/end_level_panel.h"
#include "ui/panels_fixture.h"
#include "ui/pendulum.h"

namespace lf::test {
namespace {

class PanelsPaintTest : public PanelsFixture {
protected:
    void TearDown() override { Screen::SetSize(540, 960); }
    UiRaster Paint(const char* name) {
        painter.Paint(world, 540, 960, batch);
        UiRaster raster(540, 960, 0.35f, 0.55f, 0.75f);
        raster.Draw(batch, painter.Atlas());
        if (const char* dir = std::getenv("LASHFALL_UI_SNAPSHOTS"))
            raster.WritePpm(std::string(dir) + "/" + name + ".ppm");
        return raster;
    }
    std::array<int, 4> ScreenRect(const std::string& path) {
        Vec3 c[4]{};
        GameObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (o) o->GetComponent<RectTransform>()->GetWorldCorners(c);
        std::array<int, 4> q{int(c[0].x), int(c[0].y), int(c[0].x), int(c[0].y)};
        for (const Vec3& p : c) {
            q[0] = std::min(q[0], int(p.x)), q[1] = std::min(q[1], int(p.y));
            q[2] = std::max(q[2], int(p.x)), q[3] = std::max(q[3], int(p.y));
        }
        return q;
    }
    // Mean colour of a rectangle's middle half, and the share of its pixels that are near white.
    struct Look {
        float r = 0, g = 0, b = 0, white = 0;
    };
    static Look LookAt(const UiRaster& raster, std::array<int, 4> q) {
        Look l;
        int n = 0, bright = 0;
        const int w = q[2] - q[0], h = q[3] - q[1];
        for (int y = q[1] + h / 4; y < q[3] - h / 4; ++y)
            for (int x = q[0] + w / 4; x < q[2] - w / 4; ++x) {
                if (x < 0 || y < 0 || x >= raster.width || y >= raster.height) continue;
                const float* p = raster.At(x, y);
                l.r += p[0], l.g += p[1], l.b += p[2];
                bright += raster.Luma(x, y) > 0.9f;
                ++n;
            }
        if (n) l.r /= n, l.g /= n, l.b /= n, l.white = float(bright) / n;
        return l;
    }

    UiPainter painter;
    UiBatch batch;
};

TEST_F(PanelsPaintTest, AWonLevelShowsTheRewardPanelWithTheNeedleAndBothClaims) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const Look before = LookAt(Paint("level"), ScreenRect("Canvas/EndLevelPanel/ClaimButton"));
    UIManager::Instance()->ShowEndLevelPanel();
    Seconds(1.7f);
    const UiRaster r = Paint("reward_panel");
    const Look claim = LookAt(r, ScreenRect("Canvas/EndLevelPanel/ClaimButton"));
    EXPECT_GT(claim.g, claim.r + 0.2f) << "the green claim button";
    EXPECT_GT(claim.g, before.g + 0.1f) << "drawn over the level";
    EXPECT_GT(LookAt(r, ScreenRect("Canvas/EndLevelPanel/ClaimButton/Amount")).white, 0.05f) << "its amount";
    EXPECT_GT(LookAt(r, ScreenRect("Canvas/EndLevelPanel/NextLevelButton/Label")).white, 0.05f) << "the plain claim";
    const Look zone = LookAt(r, ScreenRect("Canvas/EndLevelPanel/ProgressBox/Zone3R"));
    EXPECT_GT(zone.b, zone.r + 0.05f) << "the light blue x3";
    // Held upright, the needle's picture fills the middle of its box in its orange tint.
    Pendulum& swing = Get<Pendulum>("Canvas/EndLevelPanel/ProgressBox/Needle");
    swing.pause = true;
    swing.transform().SetLocalEulerAngles({0, 0, 0});
    const Look needle = LookAt(Paint("reward_upright"), ScreenRect("Canvas/EndLevelPanel/ProgressBox/Needle"));
    EXPECT_GT(needle.r, needle.b + 0.3f);
}

TEST_F(PanelsPaintTest, TheUpgradeEffectsSparkleOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(Launch(400));
    UIManager::Instance()->ShowLevelFailedPanel();
    const std::string U = "Canvas/UpgradeOffer";
    Seconds(0.5f);
    ParticleSystem& effect = Get<ParticleSystem>(U + "/UpgradeVFX");
    Get<Button>(U + "/Offer/UpgradeButton").Press();
    Seconds(0.2f);
    ASSERT_GT(effect.ParticleCount(), 0);
    // The same frame with and without the effect's particles: what differs is the sparkle.
    const UiRaster with = Paint("upgrade_sparkle");
    effect.Clear();
    const UiRaster without = Paint("upgrade_plain");
    int lit = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) lit += std::abs(with.Luma(x, y) - without.Luma(x, y)) > 0.1f;
    EXPECT_GT(lit, 400) << "the effect's particles hardly show";
}

TEST_F(PanelsPaintTest, ALostLevelShowsTheFailPanelWithItsReplay) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    UIManager::Instance()->ShowLevelFailedPanel();
    flow.Steps(2);
    const UiRaster r = Paint("fail_panel");
    const Look replay = LookAt(r, ScreenRect("Canvas/FailedPanel/ReplayButton"));
    EXPECT_GT(replay.r, replay.b + 0.3f) << "the orange replay button";
    EXPECT_GT(LookAt(r, ScreenRect("Canvas/FailedPanel/ReplayButton/Label")).white, 0.05f) << "REPLAY";
    // A panel over the level, not a veil: the corner is the panel's own dark, the card red.
    const Look back = LookAt(r, {10, 10, 60, 60});
    EXPECT_LT(back.r + back.g + back.b, 0.4f) << "the level shows through the fail panel";
    const Look card = LookAt(r, ScreenRect("Canvas/FailedPanel/Card"));
    EXPECT_GT(card.r, card.b + 0.15f) << "the red card";
    EXPECT_FALSE(Active("Canvas/EndLevelPanel"));
}

}  // namespace
}  // namespace lf::test
