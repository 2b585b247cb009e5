#include "match/RaceHud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEventsSystem.h"
#include "course/JewelEvent.h"
#include "match/GameSceneFixture.h"
#include "match/RespawnablesManager.h"
#include "platform/object/Scene.h"
#include "screens/UIController.h"

namespace kivo::testing {
namespace {

class RaceHudTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Launch();
        manager().StartGame();
        // The race screen, as the main screen shows it at the start.
        Find("GameScreen").SetActive(true);
        engine().RunFrames(1);
    }
    RaceHud& hud() { return *scene().FindObjectOfType<RaceHud>(); }
    GameObject& panel() { return *hud().respawnPanel; }
};

TEST_F(RaceHudTest, TheBadgesShowTheCoinsAndTheLevel) {
    manager().SetCoins(41);
    GameEventsSystem<JewelEvent, int>::Instance().Raise(JewelEvent::Collected, 1);
    engine().RunFrames(1);
    EXPECT_EQ(hud().coinsText->text, std::to_string(manager().Coins()));
    EXPECT_GT(manager().Coins(), 41);
    EXPECT_EQ(hud().levelText->text, std::to_string(manager().GetCurrentLevel()));
}

// The result screen brings its own coin counter where the badges are.
TEST_F(RaceHudTest, TheBadgesGiveWayToTheResultScreen) {
    auto* ui = scene().FindObjectOfType<UIController>(true);
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(hud().badges.size(), 3u);
    const auto shown = [&] {
        int n = 0;
        for (const auto& badge : hud().badges) {
            n += badge->activeInHierarchy();
        }
        return n;
    };
    EXPECT_EQ(shown(), 3);
    ui->resultScreenRef->SetActive(true);
    engine().RunFrames(1);
    EXPECT_EQ(shown(), 0);
    ui->resultScreenRef->SetActive(false);
    engine().RunFrames(1);
    EXPECT_EQ(shown(), 3);
}

// Frame by frame through a death: the panel is up exactly while the runner
// is dead, counting the whole seconds down to its return.
TEST_F(RaceHudTest, TheRespawnCountdownShowsExactlyWhileTheRunnerIsDead) {
    EXPECT_FALSE(panel().activeSelf());
    engine().RunFrames(30);
    EXPECT_FALSE(panel().activeSelf());
    player().Die(DeathType::Fall);
    const float delay =
        manager().GetComponent<RespawnablesManager>()->settings.characterRespawnTimer;
    std::vector<std::string> counts;
    int deadFrames = 0;
    // Until the runner is back (off this test's tableless course it soon falls again).
    for (int frame = 0; frame < 60 * (delay + 2) && !player().IsActive(); ++frame) {
        engine().RunFrames(1);
        const bool dead = !player().IsActive();
        ASSERT_EQ(panel().activeSelf(), dead) << "frame " << frame;
        deadFrames += dead;
        if (dead && (counts.empty() || counts.back() != hud().respawnCountText->text)) {
            counts.push_back(hud().respawnCountText->text);
        }
    }
    EXPECT_TRUE(player().IsActive());
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_NEAR(deadFrames, 60 * delay, 2);
    EXPECT_EQ(counts, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
}

}  // namespace
}  // namespace kivo::testing
