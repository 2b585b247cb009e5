/*
 * Checks a camera that follows a target at a fixed offset, one physics step at a time. The first
 * step records the offset between the two, so each test takes a step before it moves the target.
 * Later steps close the gap on each axis by its own speed, within any bounds, while Snap and
 * attached mode skip that lag.
 */
#include "characters/FollowTransform.h"

#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/time/Time.h"

namespace kivo {
namespace {

class FollowTransformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target = &engine.scene().CreateGameObject("Runner");
        GameObject& camera = engine.scene().CreateGameObject("Camera");
        camera.transform().SetPosition({0, 6, -8});
        camera.transform().SetEulerAngles({20, 0, 0});
        follow = &camera.AddComponent<FollowTransform>();
        follow->SetTargetTransform(&target->transform());
    }
    Vector3 Position() const { return follow->transform().position(); }
    // One physics step of 0.02 s.
    void Step() { engine.Frame(Time::fixedDeltaTime()); }

    Engine engine;
    GameObject* target = nullptr;
    FollowTransform* follow = nullptr;
};

TEST_F(FollowTransformTest, KeepsItsStartOffsetLaggingPerAxis) {
    follow->settings.followSpeed = {0, 10, 100};  // x never moves; z jumps (0.02 x 100 >= 1)
    Step();
    // Target minus follower: (0, 0, 0) - (0, 6, -8).
    EXPECT_EQ(follow->startPositionDelta, Vector3(0, -6, 8));
    target->transform().SetPosition({4, 2, 10});
    Step();
    EXPECT_FLOAT_EQ(Position().x, 0);
    // The goal is 2 + 6 = 8, and a step covers 10 x 0.02 = 0.2 of the gap, giving 6.4.
    EXPECT_FLOAT_EQ(Position().y, 6 + (8 - 6) * 0.2f);
    // The share of 100 x 0.02 = 2 is capped at 1, so z lands on 10 - 8 = 2 and does not overshoot.
    EXPECT_FLOAT_EQ(Position().z, 2);
    for (int i = 0; i < 200; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(Position().x, 0);
    EXPECT_NEAR(Position().y, 8, 1e-4);
}

TEST_F(FollowTransformTest, BoundsClampTheAxesThatHaveThem) {
    follow->settings.followSpeed = {100, 100, 100};
    follow->settings.hasBoundX = true;
    // The zeros for y and z must have no effect, as only x has its bound switched on.
    follow->settings.followBoundsMin = {-2, 0, 0};
    follow->settings.followBoundsMax = {2, 0, 0};
    Step();
    target->transform().SetPosition({-9, 0, 30});
    Step();
    // The x goal of -9 is clamped to -2, while z reaches 30 - 8 = 22 in one step.
    EXPECT_EQ(Position(), Vector3(-2, 6, 22));
}

TEST_F(FollowTransformTest, SnapAndAttachedPutItAtTheStartPositionFromTheTarget) {
    Step();
    target->transform().SetPosition({1, 0, 50});
    // Turned away on purpose, so that Snap has to restore the starting tilt of 20 degrees as well.
    follow->transform().SetEulerAngles({0, 90, 0});
    follow->Snap();
    EXPECT_EQ(Position(), Vector3(1, 6, 42));
    EXPECT_NEAR(follow->transform().eulerAngles().x, 20, 1e-3);

    follow->settings.isAttached = true;
    // Replaces the recorded offset, so the goal becomes (1, 0, 50) + (0, 1, 0), reached in a
    // single step.
    follow->SetStartPosition({0, 1, 0});
    Step();
    EXPECT_EQ(Position(), Vector3(1, 1, 50));
}

}  // namespace
}  // namespace kivo
