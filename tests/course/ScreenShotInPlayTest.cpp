/*
 * Plays the game scene with a simulated keyboard and checks which files the S key asks to have
 * captured. The captures are read from the pending list, so no image has to be rendered. The data
 * folder is prepared before launch, and the static shot counter is reset around each test because
 * it outlives the scene.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "course/ScreenShoter.h"
#include "match/GameSceneFixture.h"
#include "platform/input/Input.h"
#include "platform/prefs/DataFolder.h"
#include "platform/render/ScreenCapture.h"
#include "support/TempFolder.h"

namespace kivo::testing {
namespace {

// S in the game scene, over a data folder that holds a shot of an earlier run.
class ScreenShotInPlayTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        input::Reset();
        folder = DataFolder::Prepare({temp.path().string(), {}, {}, {}});
        std::filesystem::create_directories(folder / "screenshots");
        std::ofstream(folder / "screenshots" / "ScreenShot_0.png") << "earlier";
        SetScreenCaptureAvailable(true);
        // Starts at the number already taken on disk, so the first shot must skip to 1.
        ScreenShoter::currentNumber = 0;
        Launch();
        engine().onInput = [] { input::BeginFrame(); };
    }
    void TearDown() override {
        SetScreenCaptureAvailable(false);
        ScreenShoter::currentNumber = 0;
        input::Reset();
        GameSceneTest::TearDown();
    }

    TempFolder temp;
    std::filesystem::path folder;
};

// Two frames without a press must request nothing. After that each press spans two frames yet may
// add only one shot.
TEST_F(ScreenShotInPlayTest, EachPressOfSSavesTheNextNumberAndKeepsEarlierShots) {
    engine().RunFrames(2);
    EXPECT_TRUE(PendingScreenCaptures().empty());
    for (int press = 0; press < 2; ++press) {
        input::PressKey(Key::S);
        engine().RunFrames(2);
    }
    const std::string shots = (folder / "screenshots").string();
    EXPECT_EQ(PendingScreenCaptures(),
              (std::vector<std::string>{shots + "/ScreenShot_1.png", shots + "/ScreenShot_2.png"}));
}

}  // namespace
}  // namespace kivo::testing
