#include <gtest/gtest.h>

#include <set>

#include "characters/RunnerFixture.h"
#include "course/BlockPieces.h"
#include "course/FinishingTable.h"
#include "course/LevelGenerator.h"
#include "match/BotGenerator.h"
#include "match/LevelSystem.h"

namespace kivo {
namespace {

// The game scene over the authored course content, with its bots.
class CourseInGameTest : public testing::RunnerSceneTest {
  protected:
    void SetUp() override {
        RunnerSceneTest::SetUp();
        static const auto course = LoadCourse();
        options.addLevelGenerator = nullptr;
        options.course = course;
    }
    LevelGenerator& generator() { return *manager().GetComponent<LevelGenerator>(); }
    float ProgressOf(Character& racer) {
        for (const auto& entry : manager().standings()) {
            if (entry.character == &racer) {
                return entry.distance;
            }
        }
        return -1;
    }
    std::vector<Character*> Bots() {
        std::vector<Character*> out;
        for (Character* c : scene().FindObjectsOfType<Character>()) {
            if (c->IsBotController()) {
                out.push_back(c);
            }
        }
        return out;
    }
};

TEST_F(CourseInGameTest, TheProgressRunsFromTheStartToTheFinishZonesFrontEdge) {
    Launch();
    const float length = manager().distanceToFinish;
    ASSERT_GT(length, 0);
    const GameObject& finish = *generator().generatedBlocksObjects().back();
    const float frontEdge =
        finish.transform().position().z - finish.GetComponent<BlockRoot>()->size.z / 2;
    EXPECT_FLOAT_EQ(frontEdge, length);

    Steps(2);  // the start zone has placed the player
    Float(player());
    struct Case {
        float z;
        float progress;
    };
    for (Case c : {Case{0, 0}, Case{length / 2, 0.5f}, Case{frontEdge, 1}, Case{length + 20, 1}}) {
        BodyOf(player()).SetPosition({0, 1, c.z});
        Steps(1);
        EXPECT_NEAR(ProgressOf(player()), c.progress, 1e-5f) << c.z;
    }
}

TEST_F(CourseInGameTest, TheStartZonePlacesThePlayerAmongItsBots) {
    Launch();
    Steps(2);
    std::vector<Character*> bots = Bots();
    ASSERT_FALSE(bots.empty());
    EXPECT_EQ(manager().GetAllCharactersInRunCount(), static_cast<int>(bots.size()) + 1);
    const Vector3 p = player().transform().position();
    EXPECT_GT(p.z, 0) << "on the start zone, not at the scene's origin";
    // The start zone's bots stand round the player; others wait to join further on.
    const auto* start =
        generator().generatedBlocksObjects().front()->GetComponentInChildren<BotGenerator>();
    ASSERT_TRUE(start);
    ASSERT_FALSE(start->spawnedBots.empty());
    for (const auto& bot : start->spawnedBots) {
        EXPECT_LT(glm::length(bot->transform().position() - p), 25);
    }
    std::set<CharacterType> looks;
    for (Character* bot : bots) {
        EXPECT_NE(bot->GetCharacterType(), player().GetCharacterType());
        looks.insert(bot->GetCharacterType());
    }
    EXPECT_EQ(looks.size(), std::min<size_t>(bots.size(), 16)) << "the looks rotate";
}

TEST_F(CourseInGameTest, TheFirstLevelTakesAFullSpeedRunnerAtLeast35Seconds) {
    Launch();
    Steps(2);  // the start zone has placed the player
    ASSERT_EQ(manager().GetComponent<LevelSystem>()->CurrentLevel(), 1);
    const GameObject& finishZone = *generator().generatedBlocksObjects().back();
    const auto* line = finishZone.GetComponentInChildren<FinishingTable>();
    ASSERT_NE(line, nullptr);
    const float run =
        line->GetComponent<BoxCollider>()->bounds().min().z - player().transform().position().z;
    EXPECT_GE(run / RunnerTemplates::kForwardSpeed, 35) << run << " units";
}

TEST_F(CourseInGameTest, TheNextLevelReplacesTheCourseAndItsBots) {
    Launch();
    Steps(2);
    std::vector<Ref<Character>> first;
    for (Character* bot : Bots()) {
        first.emplace_back(bot);
    }
    ASSERT_FALSE(first.empty());
    manager().ContinueToNextLevel();
    Steps(2);
    for (const auto& bot : first) {
        EXPECT_FALSE(bot) << "destroyed with its course";
    }
    EXPECT_FALSE(Bots().empty());
    EXPECT_GT(manager().distanceToFinish, 0);
}

TEST_F(CourseInGameTest, AHeldFingerRunsThePlayerDownTheCourse) {
    LaunchOnTable();
    Steps(2);
    const float start = player().transform().position().z;
    manager().StartGame();
    input::InjectTouch(0, {360, 640}, TouchPhase::Began);
    Seconds(3);
    // About two seconds at full speed after the speed-up.
    EXPECT_NEAR(player().transform().position().z - start, RunnerTemplates::kForwardSpeed * 2.5f,
                3);
    EXPECT_TRUE(player().IsActive());
}

// Every level races a field of at least four: the start zones place the
// player among bots that always spawn. Levels 1 to 120 over three seeds, each
// generated in turn as the game does (skip counters carrying over), with the
// bots as spawned.
TEST_F(CourseInGameTest, EveryLevelHasAtLeastFourRacers) {
    constexpr int kFewestRacers = 4;
    for (uint64_t seed : {1u, 2u, 3u}) {
        Random::InitState(seed);
        Launch();  // level 1
        for (int level = 1; level <= 120; ++level) {
            if (level > 1) {
                generator().GenerateLevel(level);
            }
            Steps(2);  // the old course gone, the new spawners run
            ASSERT_FALSE(generator().generatedBlocksObjects().empty())
                << "seed " << seed << ", level " << level << ": an empty course";
            const int racers = static_cast<int>(Bots().size()) + 1;
            EXPECT_GE(racers, kFewestRacers) << "seed " << seed << ", level " << level;
        }
    }
}

}  // namespace
}  // namespace kivo
