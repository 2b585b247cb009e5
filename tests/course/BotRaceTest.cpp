#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "characters/RunnerFixture.h"
#include "course/BlockPieces.h"
#include "course/LevelGenerator.h"
#include "platform/base/Random.h"
#include "platform/prefs/Preferences.h"
#include "support/EventRecorder.h"

namespace kivo {
namespace {

using testing::EventRecorder;

// Races of the bots over generated courses of the authored content, in the
// game scene as the application runs it, for one seed of the random stream:
// the bots get through the hazards of the shipped blocks, dying and
// respawning on the way, and a share of them reach the finish. (How a bot
// reacts to what its probes see is the AI controller's tests' concern.)
class BotRaceTest : public testing::RunnerSceneTest, public ::testing::WithParamInterface<int> {
  protected:
    static constexpr float kRaceSeconds = 90;
    static constexpr float kGhostSpeed = RunnerTemplates::kForwardSpeed;

    void SetUp() override {
        RunnerSceneTest::SetUp();
        static const auto course = LoadCourse();
        options.addLevelGenerator = nullptr;
        options.course = course;
    }

    struct Race {
        int bots = 0;
        int deaths = 0;
        int finishes = 0;
        std::map<std::string, int> deathsByBlock;
    };

    // The block of the course at `z`.
    std::string BlockAt(float z) {
        for (const auto& copy :
             manager().GetComponent<LevelGenerator>()->generatedBlocksObjects()) {
            const BlockRoot* root = copy ? copy->GetComponent<BlockRoot>() : nullptr;
            if (root && std::fabs(z - copy->transform().position().z) <= root->size.z / 2) {
                return root->id;
            }
        }
        return "off the course";
    }

    // Runs the race of `level` for kRaceSeconds. The player's runner goes
    // ahead of the field at full speed as a ghost above the course, out of the
    // physics, so that every bot wakes in turn and the bots race on their own.
    Race RunRace(int level) {
        Preferences::SetInt("CurrentLevel", level);
        Launch();
        Steps(2);  // the start zone places the player and the bots
        Race race;
        for (Character* c : scene().FindObjectsOfType<Character>()) {
            race.bots += c->IsBotController();
        }
        EventRecorder<GameLoopEvent, Character*> deaths;
        deaths.Listen(GameLoopEvent::EndGame);
        EventRecorder<LevelSystemEvent, Character*> finishes;
        finishes.Listen(LevelSystemEvent::BotLevelCompleted);

        Rigidbody& ghost = BodyOf(player());
        ghost.SetUseGravity(false);
        ghost.SetDetectCollisions(false);
        float z = player().transform().position().z;
        manager().StartGame();
        std::set<Character*> finished;
        const int steps = static_cast<int>(kRaceSeconds / Time::fixedDeltaTime());
        for (int i = 0; i < steps; ++i) {
            z += kGhostSpeed * Time::fixedDeltaTime();
            ghost.SetPosition({0, 30, z});
            ghost.SetVelocity({0, 0, 0});
            deaths.seen.clear();
            Steps(1);
            // A runner entering a death box dies twice in the step (its own
            // handler and the box's): one death. Past the finish, a fall off
            // the end of the course does not count.
            std::set<Character*> died;
            for (Character* c : deaths.seen) {
                if (c && c != &player() && !finished.count(c) && died.insert(c).second) {
                    ++race.deaths;
                    ++race.deathsByBlock[BlockAt(c->transform().position().z)];
                }
            }
            for (Character* c : finishes.seen) {
                if (c && c != &player()) {
                    finished.insert(c);
                }
            }
        }
        race.finishes = static_cast<int>(finished.size());
        return race;
    }
};

// Over seeds 1 to 60, at least 26 % of the bots of the five levels finished
// (59 % of all) and the bots died at most 1.53 times each (0.73 over all).
// Bots that wait before every obstacle fail it for about half the seeds.
TEST_P(BotRaceTest, AFifthOfTheBotsFinishAndTheyDieAtMostTwiceEach) {
    Random::InitState(static_cast<uint64_t>(GetParam()));
    int bots = 0, deaths = 0, finishes = 0;
    std::map<std::string, int> byBlock;
    for (int level = 10; level <= 14; ++level) {
        Race race = RunRace(level);
        std::printf("level %d: %d bots, %d deaths, %d finished in %.0f s\n", level, race.bots,
                    race.deaths, race.finishes, kRaceSeconds);
        bots += race.bots;
        deaths += race.deaths;
        finishes += race.finishes;
        for (const auto& [block, count] : race.deathsByBlock) {
            byBlock[block] += count;
        }
    }
    for (const auto& [block, count] : byBlock) {
        std::printf("  deaths in %s: %d\n", block.c_str(), count);
    }
    ASSERT_GT(bots, 0);
    EXPECT_GE(finishes * 5, bots) << finishes << " of " << bots << " bots finished";
    EXPECT_LE(deaths, bots * 2) << deaths << " deaths of " << bots << " bots";
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotRaceTest, ::testing::Range(1, 9));

}  // namespace
}  // namespace kivo
