#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "characters/RunnerFixture.h"
#include "course/LevelGenerator.h"
#include "match/LevelSystem.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "screens/DevScreen.h"
#include "screens/RateScreen.h"
#include "screens/UIController.h"
#include "support/CaseName.h"

namespace kivo::testing {
namespace {

// The game scene over the authored course, as the application runs it.
class LevelJumpTest : public RunnerSceneTest {
  public:
    using RunnerSceneTest::manager;
    using RunnerSceneTest::Seconds;

    void SetUp() override {
        RunnerSceneTest::SetUp();
        static const auto course = LoadCourse();
        options.addLevelGenerator = nullptr;
        options.course = course;
    }
    void LaunchAt(int level) {
        Preferences::SetInt("CurrentLevel", level);
        Launch();
        engine().onInput = [] { input::BeginFrame(); };
        Steps(2);
    }
    LevelGenerator& generator() { return *manager().GetComponent<LevelGenerator>(); }
    UIController& ui() { return *manager().uiController; }
    DevScreen& devScreen() { return *ui().devScreen->GetComponent<DevScreen>(); }
    std::vector<Character*> Bots() {
        std::vector<Character*> out;
        for (Character* c : scene().FindObjectsOfType<Character>(true)) {
            if (c->IsBotController()) {
                out.push_back(c);
            }
        }
        return out;
    }
    std::vector<std::string> CourseBlocks() {
        std::vector<std::string> names;
        for (const Block& block : generator().lastSequence()) {
            names.push_back(block.blockTemplate->name);
        }
        return names;
    }
    // The race under way: a finger held for `seconds`. A rate prompt shown
    // between levels is answered first, as a player would.
    void Race(float seconds) {
        if (ui().IsRateScreenVisible()) {
            ui().rateScreen->GetComponent<RateScreen>()->laterButton->onClick.Invoke();
            Steps(2);
        }
        ASSERT_FALSE(ui().IsRateScreenVisible());
        manager().StartGame();
        input::InjectTouch(0, {360, 640}, TouchPhase::Began);
        Seconds(seconds);
    }
    // Runs `jump` inside the next frame, where the overlay's rows and the
    // buttons run (what it destroys goes at that frame's end).
    void InAFrame(const std::function<void()>& jump) {
        bool done = false;
        engine().onRender = [&] {
            if (!done) {
                done = true;
                jump();
            }
        };
        Steps(1);
        engine().onRender = nullptr;
    }
    void Lift() {
        input::InjectTouch(0, {360, 640}, TouchPhase::Ended);
        Steps(2);
    }
};

struct JumpCase {
    const char* name;
    // Where the jump is made from: "waiting", "racing" or "dead".
    const char* moment;
    int levelBefore;
    // Makes the jump; returns the level to expect.
    std::function<int(LevelJumpTest&)> jump;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.name << " " << c.moment;
}

class LevelJumpCaseTest : public LevelJumpTest, public ::testing::WithParamInterface<JumpCase> {};

// What a player meets after a jump: the level's course with its field on the
// main screen, and a race on it that runs.
TEST_P(LevelJumpCaseTest, YieldsThatLevelsCourseAndAFieldThatRaces) {
    const JumpCase& c = GetParam();
    LaunchAt(c.levelBefore);
    const std::vector<Character*> oldBots = Bots();
    ASSERT_FALSE(oldBots.empty());
    std::vector<Ref<Character>> old(oldBots.begin(), oldBots.end());
    if (std::string(c.moment) == "racing") {
        Race(4);
        ASSERT_GT(player().transform().position().z, 20);
    } else if (std::string(c.moment) == "dead") {
        Race(2);
        GameEventsSystem<GameLoopEvent, Character*>::Instance().Raise(GameLoopEvent::EndGame,
                                                                      &player());
        Seconds(1);
    }
    Lift();

    const int level = c.jump(*this);
    Steps(3);

    // The level's course, as a launch at that level builds it.
    EXPECT_EQ(manager().GetCurrentLevel(), level);
    EXPECT_EQ(Preferences::GetInt("CurrentLevel", -1), level);
    const std::vector<std::string> blocks = CourseBlocks();
    const float length = manager().distanceToFinish;
    for (const auto& bot : old) {
        EXPECT_FALSE(bot) << "the old field goes with its course";
    }
    EXPECT_EQ(manager().GetGameState(), GameState::WaitingToStart);
    EXPECT_TRUE(ui().mainScreen->activeSelf());
    EXPECT_FALSE(ui().resultScreenRef->activeSelf());
    const float start = player().transform().position().z;
    EXPECT_LT(start, 40) << "the player waits at the start";
    // A respawn that was waiting does not put the runner back into a race.
    Seconds(6);
    EXPECT_EQ(manager().GetGameState(), GameState::WaitingToStart);
    EXPECT_NEAR(player().transform().position().z, start, 5);

    const std::vector<Character*> bots = Bots();
    ASSERT_FALSE(bots.empty());
    std::vector<float> botStarts;
    for (Character* bot : bots) {
        botStarts.push_back(bot->transform().position().z);
        // On the new course: its bot blocks may lie anywhere along it.
        EXPECT_GE(botStarts.back(), 0);
        EXPECT_LE(botStarts.back(), length);
    }
    Race(6);
    EXPECT_GT(player().transform().position().z - start, 20) << "the player runs";
    int running = 0;
    for (size_t i = 0; i < bots.size(); ++i) {
        running += bots[i]->transform().position().z - botStarts[i] > 15;
    }
    EXPECT_GE(running * 2, static_cast<int>(bots.size())) << "the bots race";
    EXPECT_EQ(manager().GetAllCharactersInRunCount(), static_cast<int>(bots.size()) + 1);

    // The same course as the game builds when it opens at that level.
    Shutdown();
    SetUp();
    LaunchAt(level);
    EXPECT_EQ(CourseBlocks(), blocks);
    EXPECT_FLOAT_EQ(manager().distanceToFinish, length);
}

int OverlayJumpTo3(LevelJumpTest& t) {
    t.InAFrame([&t] { t.manager().JumpToLevel(3); });
    return 3;
}
void ShowDevScreen(LevelJumpTest& t) {
    t.ui().devScreen->SetActive(true);
    t.Seconds(0.1f);
}
int LoadLevelScene(LevelJumpTest& t) {
    ShowDevScreen(t);
    // The one-scene game's only level scene is the game itself.
    const int level = t.manager().GetCurrentLevel();
    t.InAFrame([&t] { t.devScreen().levelButtons.at(0)->onClick.Invoke(); });
    return level;
}
int WinThenNext(LevelJumpTest& t) {
    ShowDevScreen(t);
    const int level = t.manager().GetCurrentLevel();
    t.InAFrame([&t] { t.devScreen().winButton->onClick.Invoke(); });
    t.Seconds(0.5f);
    EXPECT_TRUE(t.ui().resultScreenRef->activeSelf());
    // The result screen's last step.
    t.InAFrame([&t] { t.ui().OnNextLevelClicked(); });
    return level + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, LevelJumpCaseTest,
    ::testing::Values(JumpCase{"OverlayWhileWaiting", "waiting", 1, OverlayJumpTo3},
                      JumpCase{"OverlayMidRace", "racing", 1, OverlayJumpTo3},
                      JumpCase{"OverlayWhileRespawning", "dead", 5, OverlayJumpTo3},
                      JumpCase{"LoadLevelSceneMidRace", "racing", 3, LoadLevelScene},
                      JumpCase{"LoadLevelSceneWhileRespawning", "dead", 1, LoadLevelScene},
                      JumpCase{"WinMidRace", "racing", 2, WinThenNext}),
    CaseName());

}  // namespace
}  // namespace kivo::testing
