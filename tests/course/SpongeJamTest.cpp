#include <gtest/gtest.h>

#include "characters/RunnerFixture.h"
#include "course/CourseCatalogue.h"
#include "platform/base/Random.h"
#include "scene/GameSceneBuilder.h"

namespace kivo {
namespace {

// Bots running through the sponge field into the ramp of a hump: the sponges
// they meet off-centre swing aside instead of being carried along and jammed
// against the foot of the ramp with the bots behind them.
class SpongeJamTest : public testing::RunnerSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpongeJamTest, BotsPushThroughTheSpongesAndClimbTheRampAfterThem) {
    Random::InitState(static_cast<uint64_t>(GetParam()));
    Launch();
    static const auto course = LoadCourse();
    const float sponges = course->FindDesign("sponge_field")->length();
    const float hump = course->FindDesign("hump_bridge")->length();
    const float start = 20;
    scene().Instantiate(*course->FindBlock("sponge_field")->block.blockTemplate,
                        {0, 0, start + sponges / 2}, math::Identity());
    const float humpCentre = start + sponges + hump / 2;
    scene().Instantiate(*course->FindBlock("hump_bridge")->block.blockTemplate, {0, 0, humpCentre},
                        math::Identity());
    std::vector<Character*> bots;
    for (float x : {-6.0f, -3.0f, 0.0f, 3.0f, 6.0f}) {
        Character& bot = Bot({x, 0.5f, start + 1});
        DriverOf(bot).activationRange = 1000;
        bots.push_back(&bot);
    }
    Steps(2);
    manager().StartGame();
    Seconds(30);
    // The hump's deck starts 4.5 before its centre.
    for (Character* bot : bots) {
        EXPECT_GT(bot->transform().position().z, humpCentre - 4.5f)
            << "a bot held up at z " << bot->transform().position().z;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpongeJamTest, ::testing::Range(1, 9));

}  // namespace
}  // namespace kivo
