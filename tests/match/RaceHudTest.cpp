#include "match/RaceHud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEventsSystem.h"
#include "course/JewelEvent.h"
#include "match/GameSceneFixture.h"
#include "match/RespawnablesManager.h"
#include "platform/object/Scene.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "results/LevelProgressViews.h"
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
    ASSERT_EQ(hud().badges.size(), 4u);  // coins, place, level and the level bar
    const auto shown = [&] {
        int n = 0;
        for (const auto& badge : hud().badges) {
            n += badge->activeInHierarchy();
        }
        return n;
    };
    EXPECT_EQ(shown(), 4);
    ui->resultScreenRef->SetActive(true);
    engine().RunFrames(1);
    EXPECT_EQ(shown(), 0);
    ui->resultScreenRef->SetActive(false);
    engine().RunFrames(1);
    EXPECT_EQ(shown(), 4);
}

// The bar under the badges runs from this level's item to the next level's
// as the runner goes along the course.
TEST_F(RaceHudTest, TheLevelBarRunsFromThisLevelToTheNext) {
    auto* bar = Find("LevelProgress").GetComponent<LevelProgressView>();
    ASSERT_NE(bar, nullptr);
    const int level = manager().GetCurrentLevel();
    EXPECT_EQ(bar->currentLevelView->levelNumberLabel->text, std::to_string(level));
    EXPECT_EQ(bar->nextLevelView->levelNumberLabel->text, std::to_string(level + 1));
    EXPECT_NEAR(bar->progressBar->value(), 0, 0.05f);
    // The runner put a stretch further along the course.
    Vector3 at = player().transform().position();
    at.z += 10;
    player().transform().SetPosition(at);
    engine().RunFrames(1);
    const float part = bar->progressBar->value();
    EXPECT_GT(part, 0.02f);
    EXPECT_LT(part, 1);
    at.z += 10;
    player().transform().SetPosition(at);
    engine().RunFrames(1);
    EXPECT_GT(bar->progressBar->value(), part);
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
