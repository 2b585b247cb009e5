/*
 * Checks how the match manager ranks racers by reported progress. The tests call UpdateProgress by
 * hand in a chosen order, then read places, the entry count and the standings back from the same
 * manager. Places count from 1 at the front, and 0 stands for a racer without an entry. The last
 * test moves racers along the course instead and lets running frames make the reports, down to the
 * label on screen.
 */
#include <gtest/gtest.h>

#include "match/GameSceneFixture.h"
#include "match/PlayerPositionView.h"

namespace kivo::testing {
namespace {

// Racers report by hand here: no frame runs after they are created, so they
// never report themselves.
class StandingsTest : public GameSceneTest {
  protected:
    // The standings are cleared last because the launch frame adds the player's entry. Left in, it
    // would shift the places and counts the tests expect.
    void SetUp() override {
        GameSceneTest::SetUp();
        Launch();
        // The player has reported in the launch frame; start from nothing.
        manager().ContinueToNextLevel();
    }
    Character& Racer(const char* name) {
        Character& c = scene().CreateGameObject(name).AddComponent<Character>();
        c.isBot = true;
        return c;
    }
};

// C is 0.015 ahead of B, more than the 0.01 margin, so its first place is certain. A and B are
// only 0.005 apart.
TEST_F(StandingsTest, OrderIsByProgressWithRacersWithinAHundredthLevel) {
    Character& a = Racer("A");
    Character& b = Racer("B");
    Character& c = Racer("C");
    manager().UpdateProgress(&a, 0.500f);
    manager().UpdateProgress(&b, 0.505f);
    manager().UpdateProgress(&c, 0.52f);
    EXPECT_EQ(manager().GetAllCharactersInRunCount(), 3);
    EXPECT_EQ(manager().GetCharacterRunPosition(&c), 1);
    // A and B are level: either order.
    int pa = manager().GetCharacterRunPosition(&a), pb = manager().GetCharacterRunPosition(&b);
    EXPECT_TRUE((pa == 2 && pb == 3) || (pa == 3 && pb == 2)) << pa << " " << pb;
}

TEST_F(StandingsTest, EachReportReplacesTheRacersEntryAndResorts) {
    struct Report {
        int racer;
        float progress;
        std::vector<int> expectedOrder;  // racer indices, leader first
    };
    // clang-format off
    const std::vector<Report> reports = {
        {0, 0.10f, {0}},
        {1, 0.30f, {1, 0}},
        {2, 0.20f, {1, 2, 0}},
        {0, 0.90f, {0, 1, 2}},
        {1, 0.05f, {0, 2, 1}},
        {2, 0.95f, {2, 0, 1}},
        {1, 0.945f, {2, 1, 0}},
        // Within 0.01 of the leader is level: no overtaking.
        {1, 0.955f, {2, 1, 0}},
        {0, 0.97f, {0, 2, 1}},
    };
    // clang-format on
    std::vector<Character*> racers = {&Racer("R0"), &Racer("R1"), &Racer("R2")};
    for (const Report& r : reports) {
        manager().UpdateProgress(racers[static_cast<size_t>(r.racer)], r.progress);
        const auto& standings = manager().standings();
        ASSERT_EQ(standings.size(), r.expectedOrder.size());
        for (size_t i = 0; i < standings.size(); ++i) {
            EXPECT_EQ(standings[i].character.get(), racers[static_cast<size_t>(r.expectedOrder[i])])
                << "after racer " << r.racer << " reported " << r.progress << ", place " << i + 1;
        }
    }
}

// The bot's 1.0 would beat the player's 0.8 if it still counted, and the late racer would make the
// count 3.
TEST_F(StandingsTest, StandingsFreezeOnceThePlayerHasFinished) {
    Character& bot = Racer("Bot");
    manager().UpdateProgress(&player(), 0.8f);
    manager().UpdateProgress(&bot, 0.7f);
    manager().SetGameState(GameState::Finished);
    manager().UpdateProgress(&bot, 1.0f);
    Character& late = Racer("Late");
    manager().UpdateProgress(&late, 1.0f);
    EXPECT_EQ(manager().GetCharacterRunPosition(), 1);
    EXPECT_EQ(manager().GetCharacterRunPosition(&bot), 2);
    EXPECT_EQ(manager().GetAllCharactersInRunCount(), 2);
}

TEST_F(StandingsTest, BehindThePlayerMeansAPlaceNumberLargerThanThePlayers) {
    Character& ahead = Racer("Ahead");
    Character& behind = Racer("Behind");
    Character& silent = Racer("Silent");
    manager().UpdateProgress(&ahead, 0.9f);
    manager().UpdateProgress(&player(), 0.5f);
    manager().UpdateProgress(&behind, 0.2f);
    EXPECT_FALSE(manager().IsBehindPlayer(&ahead));
    EXPECT_TRUE(manager().IsBehindPlayer(&behind));
    // Never reported: place 0, never behind.
    EXPECT_EQ(manager().GetCharacterRunPosition(&silent), 0);
    EXPECT_FALSE(manager().IsBehindPlayer(&silent));
    // The player itself, even when last.
    manager().UpdateProgress(&player(), 0.0f);
    // The player's 0.0 is now below 0.2, so it drops from place 2 to 3. The silent racer has no
    // entry and is not counted.
    EXPECT_EQ(manager().GetCharacterRunPosition(), 3);
    EXPECT_FALSE(manager().IsBehindPlayer(&player()));
}

// Distances are fractions of the course: z 60 gives 0.6 and z 30 gives 0.3, so z 250 lies past the
// end.
TEST_F(StandingsTest, RacersReportTheirPositionAlongTheCourseEveryPhysicsStep) {
    Character& bot = Racer("Bot");
    bot.transform().SetPosition({0, 0, 60});
    player().transform().SetPosition({0, 0, 30});
    Character& far = Racer("Far");
    far.transform().SetPosition({0, 0, 250});
    engine().RunFrames(2);
    const auto& standings = manager().standings();
    ASSERT_EQ(standings.size(), 3u);
    EXPECT_FLOAT_EQ(standings[0].distance, 1.0f);  // clamped
    EXPECT_FLOAT_EQ(standings[1].distance, 0.6f);
    EXPECT_FLOAT_EQ(standings[2].distance, 0.3f);
    auto* view = Find("Place").GetComponent<PlayerPositionView>();
    manager().StartGame();  // shows the game screen, where the label lives
    engine().RunFrames(1);
    ASSERT_TRUE(view->currentPositionText);
    EXPECT_EQ(view->currentPositionText->text, "3/3");
}

}  // namespace
}  // namespace kivo::testing
