#include "app/StallEscape.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kivo::app {
namespace {

constexpr int kStep = 8;  // frames between the autopilot's decisions

struct Start {
    int frames = 0;  // frames pressed without progress until the escape began
    StallEscape::Escape escape;
};

// Decides with the runner held at `at`, finger down, until an escape starts
// (after whatever escape was running has ended).
std::optional<Start> StallAt(StallEscape& stall, Vector2 at) {
    bool running = true;
    for (int frames = kStep; frames < 2000; frames += kStep) {
        const auto escape = stall.Decide(at, true, kStep);
        if (!escape) {
            running = false;
            continue;
        }
        if (!running) {
            return Start{frames, *escape};
        }
    }
    return std::nullopt;
}

TEST(StallEscapeTest, AStallBreaksAwayToTheFarSideOnlyAfterTheRunnerMadeNoProgressForAWhile) {
    StallEscape stall;
    // Moving on is never a stall, nor is standing with the finger lifted.
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(stall.Decide({1, static_cast<float>(i)}, true, kStep));
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(stall.Decide({1, 100}, false, kStep));
    }
    const auto start = StallAt(stall, {1, 100});
    ASSERT_TRUE(start);
    EXPECT_EQ(start->frames, StallEscape::kStuckFrames);
    EXPECT_FLOAT_EQ(start->escape.target, -StallEscape::kLaneLimit * 0.6f);
    EXPECT_FALSE(start->escape.lift);

    // From the left half it breaks away to the right.
    StallEscape left;
    left.Decide({-2, 0}, true, kStep);
    const auto right = StallAt(left, {-2, 0});
    ASSERT_TRUE(right);
    EXPECT_FLOAT_EQ(right->escape.target, StallEscape::kLaneLimit * 0.6f);
}

// Wedged on a post: the break-away towards the far side ends where it began.
// Each stall there again backs off (finger lifted) and then tries the other
// side, a step further every second time, within the course.
TEST(StallEscapeTest, AWedgedRunnerBacksOffAndTriesEachSideInTurnFurtherEachRound) {
    StallEscape stall;
    const Vector2 post{1, 50};
    const auto first = StallAt(stall, post);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->escape.target, -5.4f);

    const float step = StallEscape::kWedgeStep;
    struct Round {
        float target;
    };
    const std::vector<Round> rounds = {
        {1 + step},     {1 - step},     {1 + 2 * step},           {1 - 2 * step},
        {1 + 3 * step}, {1 - 3 * step}, {StallEscape::kLaneLimit}};
    for (size_t i = 0; i < rounds.size(); ++i) {
        SCOPED_TRACE(i);
        const auto round = StallAt(stall, post);
        ASSERT_TRUE(round);
        EXPECT_FLOAT_EQ(round->escape.target, rounds[i].target);
        EXPECT_TRUE(round->escape.lift);
        EXPECT_EQ(stall.wedges(), static_cast<int>(i) + 1);
        // The finger stays up for the back-off, then steers to the target.
        int lifted = kStep;
        std::optional<StallEscape::Escape> escape;
        while ((escape = stall.Decide(post, false, kStep)) && escape->lift) {
            lifted += kStep;
        }
        EXPECT_EQ(lifted, StallEscape::kBackOffFrames);
        ASSERT_TRUE(escape);
        EXPECT_FLOAT_EQ(escape->target, rounds[i].target);
    }

    // Free of the post and stalled somewhere else: a fresh break-away.
    stall.Decide({-3, 80}, true, kStep);
    const auto elsewhere = StallAt(stall, {-3, 80});
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(elsewhere->escape.lift);
    EXPECT_FLOAT_EQ(elsewhere->escape.target, 5.4f);
    EXPECT_EQ(stall.wedges(), 0);
}

}  // namespace
}  // namespace kivo::app
