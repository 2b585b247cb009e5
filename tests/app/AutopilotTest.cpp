/*
 * Plays the same level and seed twice, with the autopilot and without it, and compares how far the
 * game gets. The run steps the engine frame by frame and watches the main screen's state, noting
 * the racer count when matchmaking begins and the runner's position when the race starts. The pass
 * without the autopilot is the control: it shows that the race does not start by itself.
 */
#include "app/Autopilot.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/ScreenshotCommand.h"
#include "characters/Character.h"
#include "core/SystemTracker.h"
#include "match/GameManager.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "screens/MainScreen.h"

namespace kivo::app {
namespace {

// The tracker, the input and the preferences are global, so they are reset on both sides of a
// test: before it against leftovers, after it for the tests that follow in the same process.
class AutopilotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        input::Reset();
        // In-memory preferences keep the test away from a player's saved progress.
        Preferences::OpenInMemory();
    }
    void TearDown() override {
        SystemTracker::ClearAll();
        input::Reset();
        Preferences::OpenInMemory();
    }
};

// The game as `kivo screenshot --level 3 --seed 2 [--autopilot]` loads it,
// run for 900 frames (15 s: play pressed, the matchmaking, the countdown,
// then a few seconds of racing). Without the autopilot nobody presses play.
TEST_F(AutopilotTest, TheAutopilotRunsThePlayersRunnerAlongTheCourseOfAStartedRace) {
    for (const bool autopilot : {true, false}) {
        SCOPED_TRACE(autopilot ? "autopilot" : "no autopilot");
        // SetUp runs once for both passes, so the tracker and input left by the first are cleared
        // here again.
        SystemTracker::ClearAll();
        input::Reset();
        // Declared inside the loop, so the second pass gets an engine and a scene of its own.
        Engine engine;
        // As the picture's frames run (Desktop::RenderFramesToPng).
        engine.onInput = [] { input::BeginFrame(); };
        ScreenshotOptions shot;
        shot.width = 540;
        shot.height = 1170;
        shot.choice.level = 3;
        shot.choice.seed = 2;
        shot.choice.autopilot = autopilot;
        LoadScreenshotScene(engine, shot);
        engine.RunFrames(1);  // the start-up scene loads the game
        auto* main = engine.scene().FindObjectOfType<MainScreen>(true);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(engine.scene().FindObjectOfType<Autopilot>() != nullptr, autopilot);
        GameManager* manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        Character* runner = manager->PlayerCharacter();
        ASSERT_NE(runner, nullptr);
        std::optional<float> startZ;
        int racersMatched = 0;
        for (int frame = 0; frame < 900; ++frame) {
            // The state before and after a single frame shows the frame in which it changes, so
            // the values below are taken on entry and not overwritten in later frames.
            const MainScreen::State before = main->state();
            engine.RunFrames(1);
            if (before != main->state() &&
                main->state() == MainScreen::State::MatchmakingInProgress) {
                racersMatched = manager->GetAllCharactersInRunCount();
            }
            if (before != main->state() && main->state() == MainScreen::State::GameStarted) {
                // Measured from the start of the race, so movement before it does not count as
                // running.
                startZ = runner->transform().position().z;
            }
        }

        EXPECT_EQ(manager->GetCurrentLevel(), 3);
        // Nobody pressed play: after the same 900 frames the game is still waiting, and there is
        // no race to measure.
        if (!autopilot) {
            EXPECT_EQ(main->state(), MainScreen::State::WaitingToStartMatchmaking);
            EXPECT_EQ(manager->GetGameState(), GameState::WaitingToStart);
            continue;
        }
        // Has to stop the test here, since startZ is dereferenced below.
        ASSERT_TRUE(startZ.has_value()) << "the race did not start";
        EXPECT_EQ(manager->GetGameState(), GameState::InProgress);
        // Racing among bots, every one of them counted by the matchmaking.
        EXPECT_GT(manager->GetAllCharactersInRunCount(), 1);
        // The count noted when matchmaking began has to equal the one in the race, so no racer
        // joined or dropped out in between.
        EXPECT_EQ(racersMatched, manager->GetAllCharactersInRunCount());
        const float run = runner->transform().position().z - *startZ;
        EXPECT_GT(run, 20) << "the runner went " << run << " m";
    }
}

}  // namespace
}  // namespace kivo::app
