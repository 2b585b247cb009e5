/*
 * Runs a bot's AIController in a simulated race and checks what it decides: when it wakes, how
 * long it waits, which way it dodges, how it steers on a free course and how it re-rolls its
 * speed. A test lays the table, adds the bot, starts the race and steps physics, then reads the
 * driver's public fields and the movement component they feed. Obstacles and driver settings go in
 * before the first decision, because that decision depends on them. The fixture's `driver` pointer
 * ties the helpers together, so it has to be set before Activate() runs.
 */
#include "characters/AIController.h"

#include <gtest/gtest.h>

#include "characters/RunnerFixture.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

// A bot 20 units ahead of the player's runner (both on the long table), the
// race under way.
class AIControllerTest : public testing::RunnerSceneTest {
  protected:
    // The race starts last, once the bot stands in the scene. `driver` is left pointing at this
    // bot; a further one made with Bot() needs a reference of its own.
    Character& RacingBot(const Vector3& position = {0, 0, 20}) {
        LaunchOnTable();
        Character& bot = Bot(position);
        driver = &DriverOf(bot);
        manager().StartGame();
        return bot;
    }
    // Steps until the bot has been activated and has taken its first decision.
    void Activate() {
        // Ten steps merely bound the loop for a bot that does not wake; the assertion below
        // reports that case. An ASSERT in a helper returns from the helper, not from the calling
        // test.
        for (int i = 0; i < 10 && !driver->isRunEnabled; ++i) {
            Steps(1);
        }
        ASSERT_TRUE(driver->isRunEnabled);
        Steps(1);
    }
    // The probes' origin for a bot at `position`.
    static Vector3 Origin(const Vector3& position) {
        return position + Vector3(0, AIController::PROBE_HEIGHT, 0);
    }
    AIController* driver = nullptr;
};

// The distance is used as the bot's z, so its sign says whether the bot stands ahead of the player
// or behind.
struct RangeCase {
    const char* name;
    float distance;
    bool inProgress;
    bool activates;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ActivationTest : public AIControllerTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ActivationTest, TheBotStartsOnceThePlayerIsWithinRangeDuringTheRace) {
    LaunchOnTable();
    Character& bot = Bot({0, 0, GetParam().distance});
    driver = &DriverOf(bot);
    if (GetParam().inProgress) {
        manager().StartGame();
    }
    Seconds(1);
    EXPECT_EQ(driver->isRunEnabled, GetParam().activates);
    EXPECT_EQ(MovementOf(bot).GetIsEnabled(), GetParam().activates);
    if (!GetParam().activates) {
        EXPECT_NEAR(bot.transform().position().z, GetParam().distance, 0.01f) << "stays still";
    } else {
        EXPECT_GT(bot.transform().position().z, GetParam().distance + 1);
    }
}

// The limit itself is outside: 35 stays asleep while 34.9 wakes, on either side of the player. The
// last row is well within range and stays asleep because the race has not begun.
INSTANTIATE_TEST_SUITE_P(Distances, ActivationTest,
                         ::testing::Values(RangeCase{"BeyondTheRange", 36, true, false},
                                           RangeCase{"AtTheRange", 35, true, false},
                                           RangeCase{"WithinTheRangeAhead", 34.9f, true, true},
                                           RangeCase{"WithinTheRangeBehind", -34.9f, true, true},
                                           RangeCase{"BeforeTheRace", 10, false, false}),
                         testing::CaseName());

TEST_F(AIControllerTest, OnceActivatedTheBotStaysActivated) {
    Character& bot = RacingBot();
    Activate();
    // Both conditions for waking are undone here, the distance (120 units now) and the race state,
    // so activation has to be a latch.
    player().transform().SetPosition({0, 0, -100});
    manager().SetGameState(GameState::WaitingToStart);
    Steps(5);
    EXPECT_TRUE(driver->isRunEnabled);
    EXPECT_TRUE(MovementOf(bot).GetIsEnabled());
}

TEST_F(AIControllerTest, AnObstacleThatAlwaysStopsMakesTheBotWaitTwoToSixSeconds) {
    Character& bot = RacingBot();
    // The driver's own defaults (the bot template waits less).
    driver->minSecodnsToStayBeforeObstacle = 2;
    driver->maxSecodnsToStayBeforeObstacle = 6;
    // The wall is one unit deep around z 27, so its near face is at 26.5, six and a half units
    // ahead of the bot.
    ObstacleAt("Wall", {0, 3, 27}, {4, 6, 1}, true, 1);
    Activate();
    EXPECT_FALSE(driver->isPressed);
    EXPECT_FALSE(MovementOf(bot).currentInput.isPressed);
    // Starts at one because the step that took the decision, inside Activate(), already belongs to
    // the wait.
    int waiting = 1;
    // 400 steps of 0.02 s are 8 s, beyond the longest permitted wait, so a bot that stays put ends
    // the loop and fails the upper bound.
    while (!driver->isPressed && waiting < 400) {
        Steps(1);
        ++waiting;
    }
    float seconds = waiting * Time::fixedDeltaTime();
    EXPECT_GE(seconds, 2 - 0.03f);
    EXPECT_LE(seconds, 6 + 0.05f);
    EXPECT_LT(bot.transform().position().z, 26) << "it waited in front of the wall";
}

struct DodgeCase {
    const char* name;
    bool leftBlocked;
    bool rightBlocked;
    float x;
    float direction;  // sign of the input's change
};
void PrintTo(const DodgeCase& c, std::ostream* os) {
    *os << c.name;
}

class DodgeTest : public AIControllerTest, public ::testing::WithParamInterface<DodgeCase> {};

TEST_P(DodgeTest, TheBotDodgesToTheFreeSide) {
    const DodgeCase& c = GetParam();
    const Vector3 start(c.x, 0, 20);
    RacingBot(start);
    driver->maxHorizontalInput = 0.7f;
    // Longer than the whole test, so the dodge target cannot be replaced while the input is still
    // moving towards it.
    driver->blockDecisionsDuration = 10;  // only the first decision
    const Vector3 origin = Origin(start);
    ObstacleAt("Front", origin + Vector3(0, -1, 6), {1, 6, 1});
    if (c.leftBlocked) {
        // The side boxes are not mirror images. This one lies at 45 degrees and nearly level with
        // the probes' origin, the right one nearer, at a narrower angle and 3 units higher.
        ObstacleAt("Left", origin + Vector3(-4.2f, 0.37f, 4.2f), {1.5f, 1.5f, 1.5f});
    }
    if (c.rightBlocked) {
        ObstacleAt("Right", origin + Vector3(1.86f, 3.0f, 3.54f), {1.2f, 1.2f, 1.2f});
    }
    Activate();
    const float before = driver->currentInput;
    // Ten steps of 0.02 s change the input by 0.2, which shows the rate before the limit of 0.7
    // cuts in.
    Steps(10);
    // One unit a second towards the dodge target.
    EXPECT_NEAR(driver->currentInput - before, c.direction * 0.2f, 0.03f);
    EXPECT_TRUE(driver->isPressed) << "dodging, not waiting";
    // Long enough for the longest way: from about 0.2 to -0.7 is 0.9, or 0.9 s at one unit a
    // second.
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(driver->currentInput, c.direction * 0.7f) << "at most maxHorizontalInput";
}

// With both sides free the bot crosses to the other half: x 2 goes left, x -2 goes right.
// LeftBlockedGoesRight is the row where a blocked side overrides that, since from x 2 a free
// course would lead left.
INSTANTIATE_TEST_SUITE_P(
    Sides, DodgeTest,
    ::testing::Values(DodgeCase{"BothBlockedGoesLeft", true, true, 2, -1},
                      DodgeCase{"RightBlockedGoesLeft", false, true, 2, -1},
                      DodgeCase{"LeftBlockedGoesRight", true, false, 2, 1},
                      DodgeCase{"FreeRightHalfCrossesLeft", false, false, 2, -1},
                      DodgeCase{"FreeLeftHalfCrossesRight", false, false, -2, 1}),
    testing::CaseName());

TEST_F(AIControllerTest, AnObstacleThatNeitherKillsNorBlocksIsIgnored) {
    RacingBot({3, 0, 20});
    ObstacleAt("Beam", {3, 3, 27}, {4, 6, 1}, false, 1);
    Activate();
    Steps(20);
    EXPECT_TRUE(driver->isPressed);
    // The input still stands for the bot's own lane: x 3 divided by 10.
    EXPECT_NEAR(driver->currentInput, 0.3f, 0.01f);
}

TEST_F(AIControllerTest, OnAFreeCourseTheBotHoldsItsLaneOrDriftsToTheCentre) {
    Character& holding = RacingBot({4, 0, 20});
    Character& drifting = Bot({-4, 0, 20}, CharacterType::Milk);
    auto& drifter = DriverOf(drifting);
    driver->shouldPreferRunningInTheCenter = false;
    drifter.shouldPreferRunningInTheCenter = true;
    drifter.speedToCenter = 10;
    Seconds(4);
    // Compared with the bot's present x, not its starting 4, so a small drift in position does not
    // matter as long as input and lane agree.
    EXPECT_NEAR(driver->currentInput, holding.transform().position().x / 10, 0.05f);
    // The drifter begins near -0.4, its x of -4 over 10, so passing -0.25 shows that the input
    // itself moved towards the centre.
    EXPECT_GT(drifter.currentInput, -0.25f);
    EXPECT_GT(drifting.transform().position().x, -3);
}

TEST_F(AIControllerTest, DecisionsComeAtMostOncePerDecisionPeriod) {
    RacingBot();
    Activate();
    EXPECT_TRUE(driver->isChangingDirectionBlocked);
    // The step that set the block is counted too. A period of 0.8 s is 40 steps.
    int blocked = 1;
    while (driver->isChangingDirectionBlocked && blocked < 200) {
        Steps(1);
        ++blocked;
    }
    EXPECT_NEAR(blocked * Time::fixedDeltaTime(), 0.8f, 0.05f);
    // One step after the block lifts it is set again, so decisions follow each other without a
    // pause.
    Steps(1);
    EXPECT_TRUE(driver->isChangingDirectionBlocked) << "the next decision";
}

TEST_F(AIControllerTest, WithNoGroundAheadTheBotStopsItsRoutinesAndKeepsItsInput) {
    LaunchOnTable();
    // A short table of its own, ending before the ground probe's point.
    StaticBox("Ledge", {100, -0.5f, 21}, {10, 1, 12}, kTableLayer);
    Character& bot = Bot({100, 0, 20});
    driver = &DriverOf(bot);
    // With a certain change every 0.02 s a running timer would re-roll at once, so an unchanged
    // speed after 2 s means that the timer has stopped.
    driver->chanceToChangeSpeed = 1;
    driver->minTimeInSecondsBeforeAttemptToChangeSpeed = 0.02f;
    driver->maxTimeInSecondsBeforeAttemptToChangeSpeed = 0.02f;
    // Keeps the bot from running off its ledge, which ends at z 27.
    MovementOf(bot).settings.forwardSpeed = 0;
    manager().StartGame();
    Activate();
    const int speed = driver->currentSpeedSelected;
    const float input = driver->currentInput;
    Seconds(2);
    EXPECT_EQ(driver->currentSpeedSelected, speed) << "the speed timer is stopped";
    EXPECT_FLOAT_EQ(driver->currentInput, input);
    EXPECT_TRUE(driver->isPressed);
    EXPECT_TRUE(MovementOf(bot).currentInput.isPressed);

    driver->Reset();
    EXPECT_NE(driver->currentSpeedSelected, speed) << "a reset re-rolls";
}

TEST_F(AIControllerTest, ReRollingTheSpeedNeverKeepsTheSameFactor) {
    Character& bot = RacingBot();
    Steps(1);
    // A re-roll every physics step.
    driver->chanceToChangeSpeed = 1;
    // Shorter than the 0.02 s physics step, so the timer is due again on every step.
    driver->minTimeInSecondsBeforeAttemptToChangeSpeed = 0.01f;
    driver->maxTimeInSecondsBeforeAttemptToChangeSpeed = 0.01f;
    driver->Reset();
    std::vector<int> picks;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        picks.push_back(driver->currentSpeedSelected);
        EXPECT_FLOAT_EQ(MovementOf(bot).BaseSpeedModifier(),
                        driver->speedModifiers.at(static_cast<size_t>(picks.back())));
    }
    // Neighbouring picks must differ; an earlier factor may come back after another one.
    for (size_t i = 1; i < picks.size(); ++i) {
        EXPECT_NE(picks[i], picks[i - 1]) << "step " << i;
    }
}

TEST_F(AIControllerTest, WithoutSpeedFactorsTheSpeedStaysAndAnErrorIsLogged) {
    Character& bot = RacingBot();
    Steps(1);
    const float speed = MovementOf(bot).BaseSpeedModifier();
    // The capture has to exist before Reset(), which logs the error during the call.
    LogCapture log;
    driver->speedModifiers.clear();
    driver->Reset();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SelectRandomSpeed: no speed modifier is found!"));
    EXPECT_FLOAT_EQ(MovementOf(bot).BaseSpeedModifier(), speed);
}

TEST_F(AIControllerTest, TheBotDisablesAnInputControllerItCarries) {
    LaunchOnTable();
    GameObject& object = scene().CreateGameObject("Hybrid");
    {
        Scene::ConstructionScope scope(scene());
        RunnerTemplates::BuildPlayer(object, CharacterType::Egg);
        object.AddComponent<AIController>();
    }
    // Read without a physics step in between, so the input controller must be off by the time
    // construction ends.
    EXPECT_FALSE(object.GetComponent<InputController>()->enabled());
}

}  // namespace
}  // namespace kivo
