/*
 * Runs the countdown on an engine, one frame per step, and checks the label over time and the step
 * at which the finish event fires. RunCountDown logs the label after each frame, while the
 * listener logs the current step. Runs then folds the labels into stretches whose lengths a test
 * can compare.
 */
#include "match/StartMatchCountDown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"

namespace kivo {
namespace {

class StartMatchCountDownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& object = engine.scene().CreateGameObject("StartingGame");
        countDown = &object.AddComponent<StartMatchCountDown>();
        countDown->countDownText =
            &engine.scene().CreateGameObject("Count").AddComponent<ui::Text>();
        countDown->onCountDownFinished.AddListener([this] { finishedAtStep.push_back(step); });
        engine.RunFrames(1);
    }
    // Starts the countdown and records the label after each step (one per frame).
    void RunCountDown(int frames) {
        countDown->StartCountDown();
        // The label is logged once before the first frame, so labels[n] is the label after step n
        // and the list has frames + 1 entries.
        labels.push_back(countDown->countDownText->text);
        for (step = 1; step <= frames; ++step) {
            engine.RunFrames(1);
            labels.push_back(countDown->countDownText->text);
        }
    }

    Engine engine;
    StartMatchCountDown* countDown = nullptr;
    std::vector<std::string> labels;
    std::vector<int> finishedAtStep;
    int step = 0;
};

// Runs of equal labels: (label, how many steps).
std::vector<std::pair<std::string, int>> Runs(const std::vector<std::string>& labels) {
    std::vector<std::pair<std::string, int>> runs;
    for (const std::string& l : labels) {
        if (runs.empty() || runs.back().first != l) {
            runs.emplace_back(l, 0);
        }
        ++runs.back().second;
    }
    return runs;
}

TEST_F(StartMatchCountDownTest, ShowsThreeTwoOneThenZeroForOneFrameAtSixtyFramesPerSecond) {
    RunCountDown(240);
    auto runs = Runs(labels);
    ASSERT_EQ(runs.size(), 4u);
    const char* expected[] = {"3", "2", "1", "0"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].first, expected[i]);
        EXPECT_NEAR(runs[i].second, 60, 1) << expected[i];
    }
    EXPECT_EQ(runs[3].first, "0");
    // 0 is shown by one step; the next step finishes.
    ASSERT_EQ(finishedAtStep.size(), 1u);
    // Index of the first 0 label, as that run is the last: with 241 labels and a final run of 60
    // it would be 181, and the finish due at step 182.
    const int zeroStep = static_cast<int>(labels.size()) - runs[3].second;
    EXPECT_EQ(finishedAtStep[0], zeroStep + 1);
}

TEST_F(StartMatchCountDownTest, StartingAgainRestartsFromTheTop) {
    countDown->StartCountDown();
    engine.RunFrames(100);
    EXPECT_EQ(countDown->countDownText->text, "2");
    // Had the count simply gone on, 150 frames in all would be 2.5 s and labels[50] would read 1.
    // A single finish shows that the abandoned count does not fire as well.
    RunCountDown(200);
    EXPECT_EQ(labels.front(), "3");
    EXPECT_EQ(labels[50], "3");
    EXPECT_EQ(finishedAtStep.size(), 1u);
}

}  // namespace
}  // namespace kivo
