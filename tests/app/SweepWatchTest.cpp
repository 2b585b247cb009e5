#include "app/SweepWatch.h"

#include <gtest/gtest.h>

#include "course/ObstacleAnimator.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "support/CaseName.h"

namespace kivo::app {
namespace {

constexpr float kRunner = 0.5f;

// A bar ten long through the pivot, lying along x, a quarter turn a second.
SweepWatch::Arm Bar() {
    SweepWatch::Arm arm;
    arm.degreesPerSecond = 90;
    arm.parts.push_back({{-5, 1, 0}, {5, 1, 0}, 0.4f});
    return arm;
}

struct WhenCase {
    const char* name;
    Vector3 at;
    float seconds;
    float window;
    bool meets;
};

void PrintTo(const WhenCase& c, std::ostream* os) {
    *os << c.name;
}

class SweepWatchWhenTest : public ::testing::TestWithParam<WhenCase> {};

TEST_P(SweepWatchWhenTest, TellsWhetherTheBarIsOverThePointWhenTheRunnerGetsThere) {
    const WhenCase& c = GetParam();
    SweepWatch watch;
    watch.Add(Bar());
    EXPECT_EQ(watch.Meets(c.at, kRunner, c.seconds, c.window), c.meets);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepWatchWhenTest,
    ::testing::Values(WhenCase{"OnTheBarNow", {3, 0, 0}, 0, 0.1f, true},
                      WhenCase{"OnTheBarNowGoneInASecond", {3, 0, 0}, 1, 0.2f, false},
                      WhenCase{"AcrossTheBarsPathNow", {0, 0, 3}, 0, 0.1f, false},
                      WhenCase{"AcrossTheBarsPathInASecond", {0, 0, 3}, 1, 0.2f, true},
                      WhenCase{"TheBarPassesWithinTheWindow", {0, 0, 3}, 0.8f, 0.3f, true},
                      WhenCase{"BeyondItsReachAtAnyTime", {0, 0, 6.5f}, 1, 2, false}),
    kivo::testing::CaseName());

TEST(SweepWatchTest, ARunnerWithinReachIsToldSoAndOneBeyondIsNot) {
    SweepWatch watch;
    watch.Add(Bar());
    EXPECT_TRUE(watch.InReach({0, 0, 4}, kRunner));
    EXPECT_FALSE(watch.InReach({0, 0, 6.5f}, kRunner));
    watch.Clear();
    EXPECT_FALSE(watch.InReach({0, 0, 4}, kRunner));
}

// The scan finds the turnstile of a scene (its bar at runner height, not the
// one overhead) and not a swinging hammer, and what it foresees is where the
// turnstile's own animation takes the bar's end.
TEST(SweepWatchTest, TheScanFindsTheTurnstileAndForeseesWhereItsAnimationTakesIt) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& turnstile = scene.CreateGameObject("Sweeper");
    turnstile.transform().SetPosition({2, 0, 30});
    auto& bar = turnstile.AddComponent<BoxCollider>();
    bar.SetSize({14, 0.7f, 0.7f});
    bar.SetCenter({0, 0.9f, 0});
    auto& overhead = turnstile.AddComponent<BoxCollider>();
    overhead.SetSize({20, 0.8f, 0.5f});
    overhead.SetCenter({0, 4, 0});
    auto& turning = turnstile.AddComponent<ObstacleAnimator>();
    turning.motion.kind = MotionKind::Rotate;
    turning.motion.speed = 50;

    GameObject& hammer = scene.CreateGameObject("Hammer");
    hammer.transform().SetPosition({-2, 0, 60});
    hammer.AddComponent<CapsuleCollider>().SetHeight(4);
    auto& swinging = hammer.AddComponent<ObstacleAnimator>();
    swinging.motion.kind = MotionKind::Swing;
    swinging.motion.axis = {0, 0, 1};
    swinging.motion.angle = 60;
    engine.RunFrames(30);

    SweepWatch watch;
    watch.Scan(scene);
    ASSERT_EQ(watch.arms().size(), 1u);
    EXPECT_NEAR(watch.arms()[0].reach, 7.35f, 0.01f);  // the bar's end, not the overhead one

    // The bar's end after another 0.8 s of the animation's own turning.
    Vector3 position;
    Quaternion rotation;
    turning.LocalPoseAt(turning.motionTime() + 0.8f, position, rotation);
    const Vector3 end = position + rotation * Vector3(6.5f, 0, 0);
    EXPECT_TRUE(watch.Meets(end, 0.1f, 0.8f, 0.05f));
    EXPECT_FALSE(watch.Meets(end, 0.1f, 0, 0.05f));

    // Turned on by the frames, the watch reads the pose afresh.
    engine.RunFrames(48);  // 0.8 s
    watch.Refresh();
    EXPECT_TRUE(watch.Meets(end, 0.1f, 0, 0.05f));
}

}  // namespace
}  // namespace kivo::app
