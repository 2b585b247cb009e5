/*
 * Checks the search that counts the racers of a run as found, one by one, and shows the count as
 * "found / total". The search draws its duration and a connection time for each racer, then moves
 * on once per frame until all are found or the time is used up, and raises its finished event. The
 * tests run it on a launched game scene and read the label and the steps at which the event came.
 */
#include "match/MatchmakingStatus.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "match/GameSceneFixture.h"

namespace kivo::testing {
namespace {

class MatchmakingStatusTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Launch();
        // The player reports its progress at the first physics steps.
        engine().RunFrames(3);
        GameObject& object = scene().CreateGameObject("Matchmaking");
        status = &object.AddComponent<MatchmakingStatus>();
        status->matchmakingStatusText =
            &scene().CreateGameObject("Status").AddComponent<ui::Text>();
        // Notes the step the test has set at that moment; tests that leave step at 0 use just the
        // number of entries.
        status->onMatchMakingFinished.AddListener([this] { finishedAtStep.push_back(step); });
    }
    std::string Label() const { return status->matchmakingStatusText->text; }

    MatchmakingStatus* status = nullptr;
    std::vector<int> finishedAtStep;
    int step = 0;
};

TEST_F(MatchmakingStatusTest, TheOnlyPlayerIsFoundOnceTheElapsedTimePassesItsConnectionTime) {
    ASSERT_EQ(manager().GetAllCharactersInRunCount(), 1);
    status->settings.minMatchmakingDuration = 6;
    status->settings.maxMatchmakingDuration = 6;
    // The draws the search makes: its duration, then the one connection time.
    Random::InitState(11);
    const float duration = Random::Range(6.0f, 6.0f);
    const float connection = Random::Range(0.0f, duration);
    const float dt = Engine::kHeadlessFrameTime;
    int foundStep = 0;
    // Counts the time down in the same float steps as the search, so rounding falls the same way.
    // With frames of a sixtieth of a second, a connection time of 1.99 ends the loop at step 120,
    // the first whose elapsed time is greater.
    for (float c = duration; connection >= duration - c;) {
        c -= dt;
        ++foundStep;
    }

    // Seeding again makes the search repeat the two draws above.
    Random::InitState(11);
    status->StartMatchmaking();  // step 1
    std::vector<std::string> labels{Label()};
    // Five steps past the find would bring out a second finished event.
    for (step = 2; step <= foundStep + 5; ++step) {
        engine().RunFrames(1);
        labels.push_back(Label());
    }
    for (int s = 1; s < foundStep; ++s) {
        EXPECT_EQ(labels[static_cast<size_t>(s - 1)], "0 / 1") << "step " << s;
    }
    EXPECT_EQ(labels[static_cast<size_t>(foundStep - 1)], "1 / 1");
    ASSERT_EQ(finishedAtStep.size(), 1u);
    EXPECT_GT(foundStep, 60);  // the seed gives a connection after the first second
    EXPECT_EQ(finishedAtStep[0], foundStep);
}

TEST_F(MatchmakingStatusTest, TimeUsedUpEndsTheSearchShortOfTheTotal) {
    // Thirty more racers than the search has frames to find them in.
    for (int i = 0; i < 30; ++i) {
        auto& bot = scene().CreateGameObject("Bot").AddComponent<Character>();
        // Reporting progress is what enters a bare character into the run's count.
        manager().UpdateProgress(&bot, 0);
    }
    ASSERT_EQ(manager().GetAllCharactersInRunCount(), 31);
    status->settings.minMatchmakingDuration = 0.1f;
    status->settings.maxMatchmakingDuration = 0.1f;
    status->StartMatchmaking();
    engine().RunFrames(30);
    ASSERT_EQ(finishedAtStep.size(), 1u);
    int found = 0, total = 0;
    ASSERT_EQ(std::sscanf(Label().c_str(), "%d / %d", &found, &total), 2) << Label();
    EXPECT_EQ(total, 31);
    EXPECT_GE(found, 1);
    EXPECT_LE(found, 7);  // at most one per step
}

TEST_F(MatchmakingStatusTest, RestartingCancelsTheRunningSearch) {
    status->StartMatchmaking();
    engine().RunFrames(10);
    status->StartMatchmaking();
    EXPECT_EQ(Label(), "0 / 1");
    // Eleven seconds of frames are enough for both searches, so a first search left running would
    // have added a second entry.
    engine().RunFrames(60 * 11);
    EXPECT_EQ(Label(), "1 / 1");
    EXPECT_EQ(finishedAtStep.size(), 1u);
}

}  // namespace
}  // namespace kivo::testing
