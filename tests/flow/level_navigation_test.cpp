// The authored levels' arenas as opponents walk them: every piece of ground is on the one
// navigation mesh that the player's start is on, so no spot the player can walk to is out of
// the opponents' and the bosses' reach (a player camping on an island would stall the level).
#include <gtest/gtest.h>

#include "app/engine_setup.h"
#include "flow/flow_fixture.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_path.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/screen.h"
#include "support/succeeded.h"

namespace lf {
namespace {

TEST(LevelNavigation, EveryPieceOfGroundIsReachableFromThePlayersStart) {
    Screen::SetSize(540, 960);
    for (int index = 1; index <= 10; ++index) {
        testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
        InstallModules(flow.world);
        ASSERT_TRUE(Succeeded(flow.world.LoadSceneNow(index)));
        flow.Steps(1);
        const NavMesh& mesh = NavModule::For(flow.world).Mesh();
        const GameObject* player = flow.world.Find("OpponentManager/Player");
        ASSERT_NE(player, nullptr) << index;
        int pieces = 0;
        for (const auto& o : flow.world.Objects()) {
            if (!o->CompareTag("Ground") || !o->GetComponent<BoxCollider>()) continue;
            ++pieces;
            NavMeshPath path;
            mesh.CalculatePath(player->transform().Position(), o->transform().Position(), path);
            EXPECT_TRUE(path.status == NavMeshPathStatus::PathComplete) << "level " << index << ": " << o->name << " is cut off";
        }
        EXPECT_GT(pieces, 0) << index;
    }
}

}  // namespace
}  // namespace lf
