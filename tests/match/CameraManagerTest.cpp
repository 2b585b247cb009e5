/*
 * Checks the camera at the end of a race, in the full game scene. A level-completed event for the
 * player starts a glide to a point above and behind the runner, and arrival raises the camera-end
 * event once; a bot's finish starts nothing. The glide tests raise the finish by hand rather than
 * run a race. The last test relaunches with a loaded course to check which renderers may hide near
 * the camera.
 */
#include "match/CameraManager.h"

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "core/LevelData.h"
#include "match/GameSceneFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "screens/UIEvent.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

class CameraManagerTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Launch();
        cameraEnd.Listen(UIEvent::OnWinAnimationCameraEnd);
    }
    CameraManager& camera() { return *manager().Cam()->GetComponent<CameraManager>(); }
    void Finish(Character& c) {
        GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
            LevelSystemEvent::LevelCompleted, &c);
    }
    EventRecorder<UIEvent, bool> cameraEnd;
};

TEST_F(CameraManagerTest, ThePlayersFinishGlidesToTheVantagePointAndAnnouncesIt) {
    player().transform().SetPosition({0, 0, 90});
    Finish(player());
    EXPECT_TRUE(camera().isAnimated);
    EXPECT_EQ(camera().targetPosition, Vector3(0, 4, 84));  // the runner + (0, 4, -6)
    ASSERT_TRUE(engine().RunUntil([&] { return !cameraEnd.seen.empty(); }, 10));
    EXPECT_FALSE(camera().isAnimated);
    EXPECT_LT(math::Distance(camera().transform().position(), camera().targetPosition), 1);
    // Extra frames after the arrival give a repeated announcement time to show up; the count must
    // stay at one.
    engine().RunFrames(30);
    EXPECT_EQ(cameraEnd.seen.size(), 1u);
}

TEST_F(CameraManagerTest, ABotFinishingLeavesTheCameraAlone) {
    Character& bot = scene().CreateGameObject("Bot").AddComponent<Character>();
    bot.isBot = true;
    Finish(bot);
    EXPECT_FALSE(camera().isAnimated);
}

TEST_F(CameraManagerTest, ContinuingDuringTheGlideStopsItSilently) {
    player().transform().SetPosition({0, 0, 90});
    Finish(player());
    engine().RunFrames(2);
    manager().ContinueToNextLevel();
    EXPECT_FALSE(camera().isAnimated);
    engine().RunFrames(120);
    EXPECT_TRUE(cameraEnd.seen.empty());
}

// Course pieces passing close to the race camera give way; the floor under
// the runner's view (more than the keep-clear distance away at the bottom of
// the picture) and every racer are always drawn whole.
TEST_F(CameraManagerTest, PiecesNearTheCameraGiveWayButRacersNever) {
    // SetUp has already launched with the fixed-length generator, and the options are handed over
    // when the scene is registered, so they take effect only through this second Launch.
    options.addLevelGenerator = nullptr;
    options.course = LoadCourse();
    Launch();
    engine().RunFrames(3);
    const Camera& cam = *Camera::main();
    ASSERT_GT(cam.hideNearDistance, 0);
    // The bottom edge of the picture meets the floor beyond that distance.
    const Vector3 eye = cam.transform().position();
    // The asin gives the camera's pitch below the horizon, and half the field of view takes it
    // down to the picture's bottom edge. Height divided by the sine of that angle is the distance
    // along the edge to the floor: 4 units up at 30 degrees gives 8.
    const float down =
        std::asin(-cam.transform().forward().y) + cam.fieldOfView * 0.5f * math::kDeg2Rad;
    EXPECT_GT((eye.y - player().transform().position().y) / std::sin(down), cam.hideNearDistance);
    int racers = 0, pieces = 0;
    for (Character* racer : scene().FindObjectsOfType<Character>()) {
        ++racers;
        for (MeshRenderer* r : racer->GetComponentsInChildren<MeshRenderer>(true)) {
            EXPECT_FALSE(r->hideNearCamera)
                << racer->gameObject().name << "/" << r->gameObject().name;
        }
    }
    for (MeshRenderer* r : scene().FindObjectsOfType<MeshRenderer>()) {
        // The flag adds 0 or 1. Without a flagged piece somewhere, the racer check above would
        // prove nothing.
        pieces += r->hideNearCamera;
    }
    for (MeshParts* look : scene().FindObjectsOfType<MeshParts>()) {
        for (const MeshParts::Part& part : look->parts) {
            pieces += part.hideNearCamera;
        }
    }
    EXPECT_GE(racers, 2);
    EXPECT_GT(pieces, 0);
}

}  // namespace
}  // namespace kivo::testing
