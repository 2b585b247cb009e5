#include "app/Autopilot.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/RaceFlow.h"
#include "app/ScreenshotCommand.h"
#include "characters/Character.h"
#include "core/SystemTracker.h"
#include "match/GameManager.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"

namespace kivo::app {
namespace {

class AutopilotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        input::Reset();
        Preferences::OpenInMemory();
    }
    void TearDown() override {
        SystemTracker::ClearAll();
        input::Reset();
        Preferences::OpenInMemory();
    }
};

// The game scene as `kivo screenshot --level 3 --seed 2 [--autopilot]` loads
// it, run for 900 frames (15 s: the matchmaking, the countdown, then a few
// seconds of racing).
TEST_F(AutopilotTest, TheAutopilotRunsThePlayersRunnerAlongTheCourseOfAStartedRace) {
    for (const bool autopilot : {true, false}) {
        SCOPED_TRACE(autopilot ? "autopilot" : "no autopilot");
        SystemTracker::ClearAll();
        input::Reset();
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
        auto* flow = engine.scene().FindObjectOfType<RaceFlow>();
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(engine.scene().FindObjectOfType<Autopilot>() != nullptr, autopilot);
        GameManager* manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        Character* runner = manager->PlayerCharacter();
        ASSERT_NE(runner, nullptr);
        std::optional<float> startZ;
        int racersMatched = 0;
        flow->onPhaseChanged = [&](RaceFlow::Phase phase) {
            if (phase == RaceFlow::Phase::Matchmaking) {
                racersMatched = manager->GetAllCharactersInRunCount();
            }
            if (phase == RaceFlow::Phase::Racing) {
                startZ = runner->transform().position().z;
            }
        };

        engine.RunFrames(900);

        ASSERT_TRUE(startZ.has_value()) << "the race did not start";
        EXPECT_EQ(flow->phase(), RaceFlow::Phase::Racing);
        EXPECT_EQ(manager->GetGameState(), GameState::InProgress);
        EXPECT_EQ(manager->GetCurrentLevel(), 3);
        // Racing among bots, every one of them counted by the matchmaking.
        EXPECT_GT(manager->GetAllCharactersInRunCount(), 1);
        EXPECT_EQ(racersMatched, manager->GetAllCharactersInRunCount());
        const float run = runner->transform().position().z - *startZ;
        if (autopilot) {
            EXPECT_GT(run, 20) << "the runner went " << run << " m";
        } else {
            EXPECT_NEAR(run, 0, 0.5f) << "nobody steers, the runner stays at the start";
        }
    }
}

}  // namespace
}  // namespace kivo::app
