// The character roster: the list in child order, head count from the children, random draws
// and removals, and a child without a character tolerated with one message.
#include <gtest/gtest.h>

#include <map>

#include "flow/flow_fixture.h"
#include "flow/opponent_manager.h"
#include "flow/test_character.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "support/log_capture.h"
#include "support/succeeded.h"

namespace lf {
namespace {

using test::LogCapture;

class RosterTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            LogCapture capture;
            std::string error;
            ASSERT_TRUE(Succeeded(world.LoadSceneFile(testing::FlowData("roster.json"), 1)));
            log = capture.lines;
        }
        roster = OpponentManager::Instance();
        ASSERT_NE(roster, nullptr);
    }
    ICharacterController* Character(const char* path) {
        return world.Find(path)->GetComponent<ICharacterController>();
    }

    World world;
    OpponentManager* roster = nullptr;
    std::vector<std::string> log;
};

TEST_F(RosterTest, ListsTheCharactersOfDirectChildrenInOrder) {
    EXPECT_EQ(roster, world.Find("OpponentManager")->GetComponent<OpponentManager>());
    ASSERT_EQ(roster->opponents.size(), 4u);
    const char* order[] = {"OpponentManager/Player", "OpponentManager/Opponent1", "OpponentManager/Opponent2",
                           "OpponentManager/Opponent4"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(roster->opponents[i].Get(), Character(order[i])) << order[i];
    // Opponent3 carries its character on a descendant only: left out, said once, still a head.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Opponent3"), std::string::npos) << log[0];
    EXPECT_EQ(roster->OpponentsInPlay(), 4);
}

TEST_F(RosterTest, RandomDrawsCoverEveryListedHip) {
    Random::InitState(7);
    std::map<Transform*, int> hits;
    for (int i = 0; i < 4000; ++i) ++hits[roster->GetRandomOpponent()];
    ASSERT_EQ(hits.size(), 4u);
    for (const char* p : {"OpponentManager/Player/Hip", "OpponentManager/Opponent1/Hip", "OpponentManager/Opponent2/Hip",
                          "OpponentManager/Opponent4/Hip"}) {
        Transform* hip = &world.Find(p)->transform();
        ASSERT_TRUE(hits.count(hip)) << p;
        EXPECT_NEAR(hits[hip], 1000, 150) << p;
    }
}

TEST_F(RosterTest, DrawsButTheAskerCoverEveryOtherHipAndNeverTheAskers) {
    // The asker first, in the middle and last in the list; then one not listed at all.
    for (const char* asker : {"OpponentManager/Player", "OpponentManager/Opponent2", "OpponentManager/Opponent4"}) {
        SCOPED_TRACE(asker);
        Random::InitState(11);
        std::map<Transform*, int> hits;
        for (int i = 0; i < 3000; ++i) ++hits[roster->GetRandomOpponentBut(*Character(asker))];
        EXPECT_EQ(hits.size(), 3u);
        EXPECT_FALSE(hits.count(Character(asker)->HipTransform()));
        for (const auto& [hip, n] : hits) EXPECT_NEAR(n, 1000, 150) << (hip ? hip->gameObject().name : "none");
    }
    ASSERT_TRUE(roster->Remove(Character("OpponentManager/Opponent4")));
    std::map<Transform*, int> hits;
    for (int i = 0; i < 3000; ++i) ++hits[roster->GetRandomOpponentBut(*Character("OpponentManager/Opponent4"))];
    EXPECT_EQ(hits.size(), 3u) << "an asker off the list draws among all of it";
}

TEST_F(RosterTest, AnAskerAloneOnTheListDrawsNothing) {
    for (const char* p : {"OpponentManager/Opponent1", "OpponentManager/Opponent2", "OpponentManager/Opponent4"})
        ASSERT_TRUE(roster->Remove(Character(p)));
    EXPECT_EQ(roster->GetRandomOpponentBut(*Character("OpponentManager/Player")), nullptr);
}

TEST_F(RosterTest, DetachingLowersTheHeadCountButNotTheList) {
    // A blast's knock-out detaches the opponent and leaves it listed.
    world.Find("OpponentManager/Opponent1")->transform().SetParent(nullptr);
    EXPECT_EQ(roster->OpponentsInPlay(), 3);
    EXPECT_EQ(roster->opponents.size(), 4u);
    // A fall removes it from the list as well.
    EXPECT_TRUE(roster->Remove(Character("Opponent1")));
    EXPECT_EQ(roster->opponents.size(), 3u);
    EXPECT_FALSE(roster->Remove(Character("Opponent1")));
    EXPECT_EQ(roster->opponents.size(), 3u);
}

TEST_F(RosterTest, WithOnlyThePlayerLeftEveryDrawIsThePlayersHip) {
    for (const char* p : {"OpponentManager/Opponent1", "OpponentManager/Opponent2", "OpponentManager/Opponent4"})
        ASSERT_TRUE(roster->Remove(Character(p)));
    Transform* hip = &world.Find("OpponentManager/Player/Hip")->transform();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(roster->GetRandomOpponent(), hip);
    ASSERT_TRUE(roster->Remove(Character("OpponentManager/Player")));
    EXPECT_EQ(roster->GetRandomOpponent(), nullptr);  // an empty list answers nothing, never crashes
}

TEST_F(RosterTest, ADestroyedEntryDrawsAsNothing) {
    for (const char* p : {"OpponentManager/Opponent1", "OpponentManager/Opponent2", "OpponentManager/Opponent4"})
        ASSERT_TRUE(roster->Remove(Character(p)));
    world.Destroy(world.Find("OpponentManager/Player"));
    world.Step(1.0f / 60);
    EXPECT_EQ(roster->GetRandomOpponent(), nullptr);
    EXPECT_EQ(roster->OpponentsInPlay(), 3);  // Opponent1..4 are still children; the player is gone
}

}  // namespace
}  // namespace lf
