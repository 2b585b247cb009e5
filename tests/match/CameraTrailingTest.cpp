/*
 * Checks how the camera object switches between two components: one trails the runner during the
 * race, the other turns towards it once the player finishes. Exactly one of them is enabled in the
 * states tested, and continuing to the next level switches back to trailing. The tests move the
 * runner or raise events directly, then run frames and compare positions. The last two cover
 * glides that end on their first frame.
 */
#include <gtest/gtest.h>

#include "characters/FollowTransform.h"
#include "core/LevelData.h"
#include "match/CameraManager.h"
#include "match/GameSceneFixture.h"
#include "match/LookAtTarget.h"
#include "screens/UIEvent.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

class CameraTrailingTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Launch();
        cameraEnd.Listen(UIEvent::OnWinAnimationCameraEnd);
    }
    GameObject& cameraObject() { return *manager().Cam(); }
    CameraManager& camera() { return *cameraObject().GetComponent<CameraManager>(); }
    FollowTransform& follow() { return *cameraObject().GetComponent<FollowTransform>(); }
    LookAtTarget& look() { return *cameraObject().GetComponent<LookAtTarget>(); }
    void Finish() {
        GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
            LevelSystemEvent::LevelCompleted, &player());
    }
    EventRecorder<UIEvent, bool> cameraEnd;
};

TEST_F(CameraTrailingTest, TrailsTheRunnerDuringTheRace) {
    EXPECT_TRUE(follow().enabled());
    EXPECT_FALSE(look().enabled());
    const Vector3 start = cameraObject().transform().position();
    player().transform().SetPosition({0, 0, 30});
    RunFor(3);
    EXPECT_NEAR(cameraObject().transform().position().z, start.z + 30, 0.5f);
}

TEST_F(CameraTrailingTest, ThePlayersDeathHoldsTheCameraAndTheRespawnCatchesUp) {
    manager().StartGame();
    RunFor(1);
    const Vector3 held = cameraObject().transform().position();
    player().Die(DeathType::Fall);
    // The body drops away; the camera stays over the course.
    player().transform().SetPosition(player().transform().position() + Vector3(0, -20, 4));
    RunFor(2);
    // The comparison is exact: the camera must not drift at all while the body is 20 units lower.
    EXPECT_EQ(cameraObject().transform().position(), held);
    // The runner comes back after its respawn delay, and the camera with it at once.
    RunFor(3.1f);
    // The two runs add up to 5.1 seconds since the death, just past the five-second respawn delay.
    ASSERT_TRUE(player().IsActive());
    EXPECT_TRUE(follow().enabled());
    // The delta points from camera to runner, so subtracting it from the runner's position gives
    // the place where the camera should trail.
    const Vector3 trailing = player().transform().position() - follow().startPositionDelta;
    EXPECT_LT(glm::distance(cameraObject().transform().position(), trailing), 0.5f);
}

TEST_F(CameraTrailingTest, TheGlideTurnsToTheTargetAndTheNextLevelSnapsBackToTrailing) {
    player().transform().SetPosition({0, 0, 90});
    Finish();
    EXPECT_FALSE(follow().enabled());
    EXPECT_TRUE(look().enabled());
    ASSERT_TRUE(engine().RunUntil([&] { return !cameraEnd.seen.empty(); }, 10));
    // Arrived: still turning, not trailing.
    EXPECT_FALSE(follow().enabled());
    EXPECT_TRUE(look().enabled());
    const Vector3 toRunner =
        player().transform().position() - cameraObject().transform().position();
    // Both vectors have unit length, so 0.999 allows the view to be about 2.5 degrees off the
    // runner.
    EXPECT_GT(glm::dot(glm::normalize(toRunner), cameraObject().transform().forward()), 0.999f);

    manager().ContinueToNextLevel();
    EXPECT_TRUE(follow().enabled());
    EXPECT_FALSE(look().enabled());
    // No frame runs after the continue call, so the camera must be placed within the call itself
    // and not ease back over time.
    EXPECT_EQ(cameraObject().transform().position(),
              follow().StartPosition() + player().transform().position());
    EXPECT_EQ(cameraEnd.seen.size(), 1u);
}

TEST_F(CameraTrailingTest, AGlideStartingWithinOneUnitEndsOnTheFirstAnimatedFrame) {
    // The target is the runner's position plus this offset. The runner's position cancels out,
    // which puts the target 0.5 above the camera's present place, already inside the one-unit
    // arrival distance.
    camera().settings.relativeFinalCameraPosition = cameraObject().transform().position() -
                                                    player().transform().position() +
                                                    Vector3(0, 0.5f, 0);
    Finish();
    engine().RunFrames(1);
    EXPECT_EQ(cameraEnd.seen.size(), 1u);
    EXPECT_FALSE(camera().isAnimated);
}

TEST_F(CameraTrailingTest, AGlideFastEnoughForOneFrameArrivesAndAnnouncesInThatFrame) {
    player().transform().SetPosition({0, 0, 90});
    camera().settings.animationSpeed = 100;  // frame time x speed >= 1
    Finish();
    engine().RunFrames(1);
    const Vector3 target =
        player().transform().position() + camera().settings.relativeFinalCameraPosition;
    // A glide normally counts as arrived within one unit; this tight bound shows that the full
    // step lands on the target itself.
    EXPECT_LT(glm::distance(cameraObject().transform().position(), target), 1e-4f);
    EXPECT_EQ(cameraEnd.seen.size(), 1u);
    engine().RunFrames(5);
    EXPECT_EQ(cameraEnd.seen.size(), 1u);
}

}  // namespace
}  // namespace kivo::testing
