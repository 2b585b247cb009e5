#include "match/CameraManager.h"

#include <gtest/gtest.h>

#include "core/LevelData.h"
#include "match/GameSceneFixture.h"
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

}  // namespace
}  // namespace kivo::testing
