/*
 * Tests how spawners place the player and fill their points with bots. The fixture launches a
 * scene on a table, Spawner adds a configured BotGenerator, and the next frame makes it start;
 * settings must therefore be changed before that frame. The choice of looks goes through a static
 * index shared by all spawners, so it is reset for each test. Later tests cover the debug
 * settings, clean-up of bots and event handlers, and setups that must log an error and spawn
 * nothing.
 */
#include "match/BotGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "characters/RunnerFixture.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

// Racers settle on the table by a hair.
void ExpectAt(const Vector3& actual, const Vector3& expected) {
    EXPECT_LT(glm::length(actual - expected), 1e-3f)
        << actual.x << ", " << actual.y << ", " << actual.z;
}

class BotGeneratorTest : public testing::RunnerSceneTest {
  protected:
    void SetUp() override {
        RunnerSceneTest::SetUp();
        BotGenerator::currentBotTypeIndex = 0;
        LaunchOnTable();
    }
    // The bot templates of these characters.
    static std::vector<const CharacterTemplate*> TemplatesOf(std::vector<CharacterType> types) {
        std::vector<const CharacterTemplate*> out;
        for (CharacterType type : types) {
            for (const CharacterTemplate* t : Templates().Bots()) {
                if (t->characterType == type) {
                    out.push_back(t);
                }
            }
        }
        return out;
    }
    // A spawner with `points` spawn points 3 units apart along x at z = 20,
    // enabled so that it starts on the next frame.
    BotGenerator& Spawner(int points, float chance, bool placesPlayer,
                          std::vector<CharacterType> types = {
                              CharacterType::Pepper, CharacterType::Banana, CharacterType::Milk}) {
        GameObject& o = scene().CreateGameObject("Spawner" + std::to_string(++spawners));
        // The count was raised in the line above, so the first spawner stands at z = 20, the
        // second at 40 and so on, and their points never share a row.
        o.transform().SetPosition({0, 0, 20.0f * static_cast<float>(spawners)});
        auto& g = o.AddComponent<BotGenerator>();
        for (int i = 0; i < points; ++i) {
            GameObject& p = o.CreateChild("SpawnPoint" + std::to_string(i + 1));
            // Five points lie at x = -6, -3, 0, 3 and 6.
            p.transform().SetLocalPosition({3.0f * static_cast<float>(i) - 6, 0, 0});
            g.spawnPoints.push_back(&p.transform());
        }
        g.chanceToSpawnBotOnEachPosition = chance;
        g.shouldPlaceCharacter = placesPlayer;
        g.botTemplates = TemplatesOf(std::move(types));
        return g;
    }
    static std::vector<CharacterType> TypesOf(const BotGenerator& g) {
        std::vector<CharacterType> out;
        for (const auto& bot : g.spawnedBots) {
            out.push_back(bot->GetCharacterType());
        }
        return out;
    }
    int spawners = 0;
};

// Chance 0 keeps bots out of the way. If the four points are picked evenly, 40 trials miss a given
// one with a chance of 0.75^40, about 1 in 100,000, so the full set can be expected.
TEST_F(BotGeneratorTest, APlacingSpawnerPutsThePlayerOnOneOfAllButItsLastPoint) {
    std::set<float> places;
    for (int trial = 0; trial < 40; ++trial) {
        BotGenerator& g = Spawner(5, 0, true);
        engine().RunFrames(1);
        const Vector3 p = player().transform().position();
        EXPECT_LT(p.x, 5) << "not the last point";
        // Rounding removes the small settling offset, so equal places compare equal in the set.
        places.insert(std::round(p.x));
        EXPECT_EQ(g.spawnPoints.size(), 4u) << "the player's point is taken out";
    }
    EXPECT_EQ(places, (std::set<float>{-6, -3, 0, 3}));
}

// The override is a zero-based index and can reach the last point, which the random choice leaves
// out.
TEST_F(BotGeneratorTest, TheDebugOverrideChoosesThePlayersPoint) {
    manager().settings.debugCharacterPositionOverride = 4;
    BotGenerator& g = Spawner(5, 1, true);
    // Copied before the frame runs, because the player's point is then taken out of the list.
    Vector3 point = g.spawnPoints[4]->position();
    engine().RunFrames(1);
    ExpectAt(player().transform().position(), point);
    EXPECT_EQ(g.spawnedBots.size(), 4u);
}

// Without the player's Pepper, Banana and Milk remain, and the index modulo 2 picks between them.
// The first spawner uses indexes 0 to 2, and the second carries on at 3, so it begins with Milk.
// Five bots leave the index at 5.
TEST_F(BotGeneratorTest, BotsRotateThroughTheLooksThatAreNotThePlayers) {
    BotGenerator& first = Spawner(3, 1, false);
    BotGenerator& second = Spawner(2, 1, false);
    engine().RunFrames(1);
    ASSERT_EQ(first.spawnedBots.size(), 3u);
    EXPECT_EQ(TypesOf(first),
              (std::vector<CharacterType>{CharacterType::Banana, CharacterType::Milk,
                                          CharacterType::Banana}));
    EXPECT_EQ(TypesOf(second),
              (std::vector<CharacterType>{CharacterType::Milk, CharacterType::Banana}));
    EXPECT_EQ(BotGenerator::currentBotTypeIndex, 5);
    for (size_t i = 0; i < first.spawnedBots.size(); ++i) {
        ExpectAt(first.spawnedBots[i]->transform().position(), first.spawnPoints[i]->position());
        EXPECT_TRUE(first.spawnedBots[i]->GetComponent<AIController>());
    }
}

// With 200 points at 0.5 the mean is 100 and the standard deviation about 7, so the bounds of 70
// and 130 are more than four deviations away.
TEST_F(BotGeneratorTest, EachPointGetsABotWithTheSpawnChance) {
    BotGenerator& none = Spawner(6, 0, false);
    BotGenerator& some = Spawner(200, 0.5f, false);
    engine().RunFrames(1);
    EXPECT_TRUE(none.spawnedBots.empty());
    EXPECT_GT(some.spawnedBots.size(), 70u);
    EXPECT_LT(some.spawnedBots.size(), 130u);
}

// A set field overrides the spawn chance: the placing spawner fills it despite chance 0, and the
// other stays empty despite chance 1. With 15 bots, 4 go on the line and 11 into the rows ahead.
TEST_F(BotGeneratorTest, ASetFieldIsAllOnTheStartLineAndTheRowsAheadOfIt) {
    struct Case {
        int field;
        size_t ahead;  // bots in the rows ahead of the line
    };
    // Five points: the player takes one, four bots fit on the line.
    for (const Case c : {Case{2, 0}, Case{4, 0}, Case{15, 11}}) {
        SCOPED_TRACE(c.field);
        manager().settings.debugFieldBots = c.field;
        BotGenerator& line = Spawner(5, 0, true);
        BotGenerator& joiners = Spawner(4, 1, false);
        const float lineZ = line.transform().position().z;
        engine().RunFrames(1);
        EXPECT_TRUE(joiners.spawnedBots.empty());
        ASSERT_EQ(line.spawnedBots.size(), static_cast<size_t>(c.field));
        std::vector<Vector3> places{player().transform().position()};
        size_t ahead = 0;
        for (const auto& bot : line.spawnedBots) {
            const Vector3 p = bot->transform().position();
            EXPECT_GT(p.z, lineZ - 0.01f) << "never behind the line";
            ahead += p.z > lineZ + 1 ? 1 : 0;
            for (const Vector3& other : places) {
                // Slightly less than the 3 units between points, to allow for settling. Each bot
                // is compared with the player and all bots before it.
                EXPECT_GT(glm::length(p - other), 2.9f) << "two racers on one place";
            }
            places.push_back(p);
        }
        EXPECT_EQ(ahead, c.ahead);
        // Takes this case's bots away with their spawners; the frame afterwards lets the
        // destruction take effect before the next case.
        scene().Destroy(&line.gameObject());
        scene().Destroy(&joiners.gameObject());
        engine().RunFrames(1);
    }
}

TEST_F(BotGeneratorTest, DestroyingTheSpawnerDestroysItsBots) {
    BotGenerator& g = Spawner(3, 1, false);
    engine().RunFrames(2);
    // A copy of the references, since the spawner's own list goes with it. A reference tests false
    // once its object is destroyed.
    std::vector<Ref<Character>> bots = g.spawnedBots;
    auto& bus = GameEventsSystem<GameLoopEvent, bool>::Instance();
    // Counted while the three bots are still subscribed, so the count must drop by exactly 3 even
    // though the event bus itself lives on.
    const size_t handlers = bus.ChainLength(GameLoopEvent::GameStarted);
    scene().Destroy(&g.gameObject());
    engine().RunFrames(1);
    for (const auto& bot : bots) {
        EXPECT_FALSE(bot);
    }
    EXPECT_EQ(bus.ChainLength(GameLoopEvent::GameStarted), handlers - 3)
        << "each bot dropped its game-start handler";
}

struct BrokenCase {
    const char* name;
    int points;
    bool templates;
    const char* error;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it the struct would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenSpawnerTest : public BotGeneratorTest,
                          public ::testing::WithParamInterface<BrokenCase> {};

// The spawner is also asked to place the player, so the test shows that a broken setup stops that
// step too.
TEST_P(BrokenSpawnerTest, ASpawnerWithoutTemplatesOrPointsLogsAndDoesNothing) {
    LogCapture log;
    BotGenerator& g = Spawner(GetParam().points, 1, true);
    if (!GetParam().templates) {
        g.botTemplates.clear();
    }
    engine().RunFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().error));
    EXPECT_TRUE(g.spawnedBots.empty());
    ExpectAt(player().transform().position(), Vector3(0, 0, 0));  // the player stays
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenSpawnerTest,
                         ::testing::Values(BrokenCase{"NoTemplates", 3, false,
                                                      "BotGenerator doesn't have bot templates!"},
                                           BrokenCase{"NoSpawnPoints", 0, true,
                                                      "BotGenerator doesn't have spawn points!"}),
                         testing::CaseName());

// All templates share the player's look, so none is left to choose from. Exactly one error is
// expected for the whole spawner, not one for each of its 3 points.
TEST_F(BotGeneratorTest, OnlyThePlayersLookLeftSpawnsNoBot) {
    LogCapture log;
    BotGenerator& g = Spawner(3, 1, false, {CharacterType::Pepper});
    engine().RunFrames(1);
    EXPECT_TRUE(g.spawnedBots.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace kivo
