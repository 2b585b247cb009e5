/*
 * Checks how CharacterMovement turns a press and a sideways input into speed, yaw and position for
 * one runner on a long table. Input goes in through UpdateInput(), physics steps carry it through
 * the states Stop, SpeedUp, Normal and SpeedDown, and the tests read the state, the speed modifier
 * and the body. Durations are measured by counting steps and multiplying by the fixed step.
 * Steering works from the input held at the moment of the press, so the order of UpdateInput()
 * calls matters as much as their values.
 */
#include "characters/CharacterMovement.h"

#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/object/Animator.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

using State = CharacterMovement::MovementState;

// One runner with the defaults of the movement on a long table.
class CharacterMovementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& table = scene.CreateGameObject("Table");
        table.SetLayer(11);
        // One unit thick around y -0.5, the table has its surface at y 0 and reaches from z -50 to
        // 450, which leaves room for the longest runs.
        table.transform().SetPosition({0, -0.5f, 200});
        table.AddComponent<BoxCollider>().SetSize({200, 1, 500});

        GameObject& runner = scene.CreateGameObject("Runner");
        body = &runner.AddComponent<Rigidbody>();
        // The runner cannot tip over, while yaw stays free because steering turns the body about
        // the vertical.
        body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                             RigidbodyConstraints::FreezeRotationZ);
        auto& capsule = runner.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        animator = &runner.CreateChild("Skin").AddComponent<Animator>();
        movement = &runner.AddComponent<CharacterMovement>();
        movement->settings.maxCharacterSpeed = 12;
        movement->animator = animator;
        // Lets the new components go through one step before a test touches them.
        Steps(1);
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            // A frame exactly as long as the fixed step, 0.02 s, so that 50 calls make one second.
            engine.Frame(Time::fixedDeltaTime());
        }
    }
    static InputData Pressed(float x = 0) {
        InputData input;
        input.isPressed = true;
        input.normalizedInput = {x, 0, 0};
        return input;
    }
    // Physics steps until the state is `state` (at most `limit`).
    int StepsUntil(State state, int limit = 500) {
        // Steps before it looks, so the result is at least 1 even if the state already held. The
        // -1 on running out gives a negative time, which fails the callers' checks.
        for (int n = 1; n <= limit; ++n) {
            Steps(1);
            if (movement->state == state) {
                return n;
            }
        }
        return -1;
    }
    // Keeps the press on for every step until the state is `state`.
    int HoldUntil(State state, InputData input, int limit = 500) {
        // Unlike StepsUntil(), which leaves the last input standing, this sends the press again
        // before each step.
        for (int n = 1; n <= limit; ++n) {
            movement->UpdateInput(input);
            Steps(1);
            if (movement->state == state) {
                return n;
            }
        }
        return -1;
    }
    float Yaw() const {
        float y = body->transform().eulerAngles().y;
        // Brings angles from 0 to 360 into -180 to 180, so that a left turn is negative: 330
        // becomes -30.
        return y > 180 ? y - 360 : y;
    }

    Engine engine;
    Scene& scene = engine.scene();
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    CharacterMovement* movement = nullptr;
};

TEST_F(CharacterMovementTest, SpeedsUpInAboutASecondAndSlowsDownInHalfOne) {
    int up = HoldUntil(State::Normal, Pressed());
    EXPECT_NEAR(up * Time::fixedDeltaTime(), 1.0f, 0.07f);  // from a little below 0
    EXPECT_GT(movement->currentSpeedModifier, 1);           // not clamped
    EXPECT_TRUE(animator->GetBool(CharacterMovement::IsRunning()));

    movement->UpdateInput(InputData{});
    Steps(1);
    EXPECT_EQ(movement->state, State::SpeedDown);
    // The step just taken already belongs to the slow-down, hence the added one.
    int down = 1 + StepsUntil(State::Stop);
    EXPECT_NEAR(down * Time::fixedDeltaTime(), 0.5f, 0.03f);
    // The modifier is not clamped at the lower end either: the step that reaches Stop carries it
    // past 0.
    EXPECT_LT(movement->currentSpeedModifier, 0);
    // The animator's flag follows the state one step later.
    Steps(1);
    EXPECT_FALSE(animator->GetBool(CharacterMovement::IsRunning()));
}

// The slow-down has a constant rate: a full stop from 1 takes 0.5 s, so from 0.5 it takes half of
// that.
TEST_F(CharacterMovementTest, ReleasingAtHalfSpeedStopsInAQuarterSecond) {
    movement->UpdateInput(Pressed());
    while (movement->currentSpeedModifier < 0.5f) {
        Steps(1);
    }
    EXPECT_EQ(movement->state, State::SpeedUp);
    movement->UpdateInput(InputData{});
    int down = StepsUntil(State::Stop);
    EXPECT_NEAR(down * Time::fixedDeltaTime(), 0.25f, 0.03f);
}

TEST_F(CharacterMovementTest, APressDuringTheSlowDownWaitsForTheStop) {
    HoldUntil(State::Normal, Pressed());
    movement->UpdateInput(InputData{});
    Steps(5);
    EXPECT_EQ(movement->state, State::SpeedDown);
    // This press stays in force through the rest of the slow-down, yet the runner has to reach
    // Stop first and speeds up in the step after it.
    movement->UpdateInput(Pressed());
    int stop = StepsUntil(State::Stop);
    EXPECT_GT(stop, 0);
    Steps(1);
    EXPECT_EQ(movement->state, State::SpeedUp);
}

TEST_F(CharacterMovementTest, InstantSpeedUpJumpsToFullSpeed) {
    movement->settings.shouldInstatlySpeedUp = true;
    movement->UpdateInput(Pressed());
    Steps(1);
    EXPECT_EQ(movement->state, State::Normal);
    // Exactly 1, whereas the gradual speed-up overshoots it a little.
    EXPECT_FLOAT_EQ(movement->currentSpeedModifier, 1);
}

TEST_F(CharacterMovementTest, AtFullSpeedTheRunnerCoversForwardSpeedUnitsASecond) {
    movement->settings.forwardSpeed = 10;
    movement->baseSpeedModifier = 0.8f;
    movement->settings.shouldInstatlySpeedUp = true;
    movement->UpdateInput(Pressed());
    Steps(1);
    // Measured after the first step, so that the start is left out: 10 units a second times 0.8
    // over 50 steps of 0.02 s gives 8.
    float z = body->transform().position().z;
    Steps(50);
    EXPECT_NEAR(body->transform().position().z - z, 8, 0.1f);
    EXPECT_NEAR(body->transform().position().x, 0, 1e-3f);
}

TEST_F(CharacterMovementTest, ARunnerPutOnItsSpawnPointRunsOnFromThere) {
    movement->settings.forwardSpeed = 10;
    movement->settings.shouldInstatlySpeedUp = true;
    movement->UpdateInput(Pressed());
    Steps(20);
    // Guards the check below: the runner must really have left the origin before it is moved.
    ASSERT_GT(body->position().z, 1.0f);
    const Vector3 spawn(0, 0, 120);
    body->transform().SetPositionAndRotation(spawn, math::Identity());
    // Read before any physics step, so the body has to follow the transform at once.
    EXPECT_EQ(body->position(), spawn) << "the body is read where it was placed";
    Steps(1);
    EXPECT_NEAR(body->position().z, spawn.z + 10 * Time::fixedDeltaTime(), 0.02f)
        << "the next move starts from the spawn point";
}

TEST_F(CharacterMovementTest, ThePressCapturesTheStartOnceAndTheInputMovesOnlyTheTarget) {
    body->transform().SetPosition({3.6f, 0, 0});
    Steps(1);
    movement->UpdateInput(Pressed(0.2f));
    // The start position is stored as a share of the steering half-width: 3.6 / 18 = 0.2.
    EXPECT_FLOAT_EQ(movement->initialInput.characterPosition.x, 0.2f);
    EXPECT_FLOAT_EQ(movement->initialInput.normalizedInput.x, 0.2f);
    EXPECT_FLOAT_EQ(movement->LateralTarget(), 3.6f);
    movement->UpdateInput(Pressed(0.5f));
    EXPECT_FLOAT_EQ(movement->initialInput.normalizedInput.x, 0.2f);
    // The target is the start plus the change of input since the press, scaled: 3.6 + (0.5 - 0.2)
    // * 18 = 9.
    EXPECT_NEAR(movement->LateralTarget(), 3.6f + 0.3f * 18, 1e-4f);
    EXPECT_EQ(movement->currentInput.characterPosition, Vector3(0, 0, 0));
}

struct TargetCase {
    const char* name;
    float startX;
    float inputAtPress;
    float input;
    float target;
};
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class LateralTargetTest : public CharacterMovementTest,
                          public ::testing::WithParamInterface<TargetCase> {};

TEST_P(LateralTargetTest, TheTargetStaysWithinTheSteeringRange) {
    const TargetCase& c = GetParam();
    body->transform().SetPosition({c.startX, 0, 0});
    Steps(1);
    movement->UpdateInput(Pressed(c.inputAtPress));
    movement->UpdateInput(Pressed(c.input));
    EXPECT_NEAR(movement->LateralTarget(), c.target, 1e-4f);
}

// The clamp to 18 either side applies to the finished sum. A full swing right gives 0 + 2 * 18 =
// 36, cut to 18. In the last row -30 + 0.5 * 18 = -21 becomes -18; clamping the start first would
// have given -9.
INSTANTIATE_TEST_SUITE_P(Inputs, LateralTargetTest,
                         ::testing::Values(TargetCase{"FullSwingRight", 0, -1, 1, 18},
                                           TargetCase{"FullSwingLeft", 0, 1, -1, -18},
                                           TargetCase{"RightFromHalfway", 9, 0, 1, 18},
                                           TargetCase{"LeftFromHalfway", -9, 0, -1, -18},
                                           TargetCase{"QuarterRight", 0, 0, 0.25f, 4.5f},
                                           TargetCase{"StillBeyondTheRight", 25, 0, 0, 18},
                                           TargetCase{"RightBeyondTheLeft", -30, 0, 0.5f, -18}),
                         testing::CaseName());

TEST_F(CharacterMovementTest, TurnsTowardsTheTargetAndStraightensThere) {
    movement->UpdateInput(Pressed(0));
    // The first call fixed the start at input 0, so this one moves the target by 0.5 * 18.
    movement->UpdateInput(Pressed(0.5f));  // target x = 9: the full yaw
    Steps(100);
    EXPECT_GT(body->transform().position().x, 1);
    EXPECT_GT(Yaw(), 5) << "positive yaw turns towards +x";

    // Far past the target, steering back: yaw towards -x.
    body->SetPosition({30, 0, body->position().z});
    Steps(60);
    EXPECT_LT(Yaw(), -30);
    // The steering range limits the target, not the position, so a runner placed outside has to
    // steer back.
    EXPECT_GT(body->transform().position().x, 9) << "the runner's own x is not clamped at once";
}

TEST_F(CharacterMovementTest, ASpeedAboveTheCapIsCutInTheNextStep) {
    body->SetVelocity({20, 0, 15});
    Steps(1);
    Vector3 v = body->velocity();
    // The speed is 25 and is scaled down to 12 as a whole, to about (9.6, 0, 7.2), so the
    // direction is kept.
    EXPECT_NEAR(glm::length(v), 12, 0.3f);
    EXPECT_NEAR(v.x / v.z, 20.0f / 15.0f, 0.05f);
}

TEST_F(CharacterMovementTest, DisabledMovementFreezesItsWork) {
    HoldUntil(State::Normal, Pressed());
    movement->SetIsEnabled(false);
    // Disabling drops the press but leaves the state as it was, which is why SpeedDown follows
    // once it is enabled again.
    EXPECT_FALSE(movement->currentInput.isPressed);
    EXPECT_EQ(movement->state, State::Normal);
    float z = body->transform().position().z;
    body->SetVelocity({20, 0, 0});
    Steps(10);
    EXPECT_NEAR(body->transform().position().z, z, 0.05f);
    EXPECT_GT(glm::length(body->velocity()), 12) << "no speed cap while disabled";
    EXPECT_TRUE(animator->GetBool(CharacterMovement::IsRunning())) << "keeps its last value";

    // Enabled again without a press: it slows down from where it was, still moving.
    body->SetVelocity({0, 0, 0});
    movement->SetIsEnabled(true);
    Steps(1);
    EXPECT_EQ(movement->state, State::SpeedDown);
    // The velocity was zeroed just above, so the gain in z comes from the speed modifier kept
    // while disabled.
    EXPECT_GT(body->transform().position().z, z);
}

TEST_F(CharacterMovementTest, ANewAnimatorStartsNotRunning) {
    Animator& other = body->gameObject().CreateChild("Other").AddComponent<Animator>();
    // Set to true first, so that the false below can come from UpdateAnimator() alone.
    other.SetBool(CharacterMovement::IsRunning(), true);
    movement->UpdateAnimator(&other);
    EXPECT_FALSE(other.GetBool(CharacterMovement::IsRunning()));
    EXPECT_EQ(movement->animator.get(), &other);
}

}  // namespace
}  // namespace kivo
