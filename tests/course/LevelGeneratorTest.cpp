/*
 * Runs the level generator on small catalogues with known lengths and difficulties, and checks the
 * block sequence, the placing, the skip counters, the bots and the order of random draws. Make
 * parses the files and tunes the generator; GenerateLevel then builds a course, and the tests read
 * its sequence, copies and counters back. Counters carry over from one level to the next on the
 * same generator, so the order of calls matters where a test generates more than once.
 */
#include "course/LevelGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "course/BotSpawner.h"
#include "course/CourseFixture.h"
#include "course/IListExtensions.h"
#include "course/ObstacleAnimator.h"
#include "platform/assets/Assets.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"

namespace kivo {
namespace {

using testing::CatalogueJson;
using testing::FixtureFiles;
using testing::GeneratorJson;

using Strings = std::vector<std::string>;

class LevelGeneratorTest : public testing::GeneratorFixture {
  protected:
    // A fixed seed makes every run draw the same numbers. Tests that compare seeds set their own.
    void SetUp() override { Random::InitState(1234); }
};

// Every copy's z must follow from the lengths: each block starts where the last ended.
TEST_F(LevelGeneratorTest, HandMadeLevelIsUsedAsAuthored) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a", "safe_a"},
                                             {"hard_b", "safe_b"},
                                             {"hard_c", "safe_c"},
                                             {"hard_d", "safe_d"}},
                                            {"link"}, 1.0f),
                              GeneratorJson({"start_a", "start_b"}, {"finish_a", "finish_b"},
                                            R"("preinstalledLevels": [
                           {"level": 2, "blocks": ["start_b", "hard_d", "safe_a", "finish_b"]},
                           {"level": 2, "blocks": ["start_a", "finish_a"]}],
                         "minNumberOfTimesBlockSkippedAfterUse": 1,
                         "maxNumberOfTimesBlockSkippedAfterUse": 2)"));
    LevelGenerator& g = Make(files);
    // Capturing starts after Make, so only messages from the generation itself are counted below.
    LogCapture log;

    LevelGenerationData data = g.GenerateLevel(2);

    // No connection blocks although the chance is 1, no zones added, the first entry wins.
    EXPECT_EQ(Ids(), (Strings{"start_b", "hard_d", "safe_a", "finish_b"}));
    EXPECT_EQ(data.BlocksCount(), 4);
    // The length stops at the front of the finish zone: its own 26 units are not part of the 98.
    EXPECT_FLOAT_EQ(data.LevelLength(), 20 + 48 + 30);
    // Usage is registered: hard_d's and safe_a's groups are charged, the zones warn.
    EXPECT_EQ(g.groupsSkipLevel(), (std::vector<int>{1, 0, 0, 1}));
    // One warning for start_b and one for finish_b, since neither zone belongs to a catalogue
    // group.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can't find group index."));
    // Bots still apply: the start zone is the first safe block.
    EXPECT_TRUE(g.IsBotBlock(BlockById("start_b").block));
}

TEST_F(LevelGeneratorTest, HardBlocksAreFollowedByTheConfiguredNumberOfSafeBlocks) {
    // A group gives at most one safe block, so four hard blocks with two safe ones each need eight
    // groups that hold a safe block. The last four groups are there for that.
    auto files = FixtureFiles(CatalogueJson({{"hard_a", "safe_a"},
                                             {"hard_b", "safe_b"},
                                             {"hard_c", "safe_c"},
                                             {"hard_d", "safe_d"},
                                             {"safe_a"},
                                             {"safe_b"},
                                             {"safe_c"},
                                             {"safe_d"}}));
    for (uint64_t seed : {1u, 2u, 3u}) {
        Random::InitState(seed);
        LevelGenerator& g = Make(files, [](LevelGenerator& tuned) {
            // Both ends are inclusive here, so 2 and 2 leave exactly two. The skip amounts after
            // use treat their upper end differently.
            tuned.minNumberOfBlocksBetweenHardBlocks = 2;
            tuned.maxNumberOfBlocksBetweenHardBlocks = 2;
        });
        g.GenerateLevel(10);
        // Start zone, then hard, safe, safe four times, then the finish zone.
        EXPECT_EQ(Kinds(),
                  "S"
                  "HSS"
                  "HSS"
                  "HSS"
                  "HSS"
                  "S")
            << "seed " << seed;
        // Both zone groups hold two blocks, yet the first of each is used.
        EXPECT_EQ(Ids().front(), "start_a");
        EXPECT_EQ(Ids().back(), "finish_a");
    }
}

TEST_F(LevelGeneratorTest, EachGroupGivesAtMostOneHardBlock) {
    // Five hard blocks pass the check for four, but only three groups hold them.
    auto files = FixtureFiles(
        CatalogueJson({{"hard_a", "hard_b"}, {"hard_c", "hard_d", "safe_a"}, {"hard_neg"}}));
    // Make points the fixture at the new generator, so Ids and Kinds read from this one.
    LevelGenerator& g = Make(files, [](LevelGenerator& tuned) {
        tuned.minNumberOfBlocksBetweenHardBlocks = 1;
        tuned.maxNumberOfBlocksBetweenHardBlocks = 1;
    });
    LogCapture log;
    g.GenerateLevel(10);
    std::string kinds = Kinds();
    // hard_neg counts as hard in spite of its difficulty of -1, so all three groups deliver one.
    // The course comes out one short of four, without an error.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'H'), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(LevelGeneratorTest, ConnectionChanceOneGivesEveryBlockOneConnectionInFront) {
    auto files = FixtureFiles(CatalogueJson(
        {{"hard_a", "safe_a"}, {"hard_b", "safe_b"}, {"hard_c", "safe_c"}, {"hard_d", "safe_d"}},
        {"link", "link2"}, 1.0f));
    LevelGenerator& g = Make(files, [](LevelGenerator& tuned) {
        tuned.minNumberOfBlocksBetweenHardBlocks = 1;
        tuned.maxNumberOfBlocksBetweenHardBlocks = 1;
    });
    g.GenerateLevel(10);
    Strings ids = Ids();
    // Four hard and four safe blocks make 8, doubled by their connections to 16, plus two zones:
    // 18.
    ASSERT_EQ(ids.size(), 2u + 2 * 8);  // zones + 8 blocks each with a connection in front
    for (size_t i = 1; i + 1 < ids.size(); ++i) {
        bool isLink = ids[i] == "link" || ids[i] == "link2";
        // The zones are left out of the loop and get no connection. Between them, odd positions
        // hold connections and even ones real blocks, so no connection is followed by another.
        EXPECT_EQ(isLink, i % 2 == 1) << "position " << i << ": " << ids[i];
    }
}

TEST_F(LevelGeneratorTest, ConnectionChanceZeroInsertsNone) {
    auto files = FixtureFiles(CatalogueJson(
        {{"hard_a", "safe_a"}, {"hard_b", "safe_b"}, {"hard_c", "safe_c"}, {"hard_d", "safe_d"}},
        {"link"}, 0.0f));
    LevelGenerator& g = Make(files);
    // Ten levels are generated, so that the result does not hang on the draws of one.
    for (int level = 10; level < 20; ++level) {
        g.GenerateLevel(level);
        Strings ids = Ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "link"), 0);
    }
}

TEST_F(LevelGeneratorTest, ZoneGroupOfTwoAlwaysGivesItsFirstBlock) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a"}, {"hard_b"}, {"hard_c"}, {"hard_d"}}));
    LevelGenerator& g = Make(files);
    // With an even pick, forty levels in a row with the same start zone would be a chance of one
    // in 2^40.
    for (int i = 0; i < 40; ++i) {
        g.GenerateLevel(10);
        // Front and back may not be called on an empty list, so the test stops here if a level
        // came out empty.
        ASSERT_FALSE(Ids().empty());
        EXPECT_EQ(Ids().front(), "start_a");
        EXPECT_EQ(Ids().back(), "finish_a");
    }
}

// A group whose counter reaches c after a level sits out the next c - 1 generations.
TEST_F(LevelGeneratorTest, SkipAmountsKeepUsedGroupsOut) {
    struct Case {
        int min, max;
        bool secondLevelBuilt;
    };
    // The upper end is exclusive unless both are equal: 1..1 and 1..2 both give 1, and 2..3 gives
    // 2. A counter of 1 leaves the group free for the next level; 2 keeps it out once.
    for (Case c : {Case{1, 1, true}, Case{1, 2, true}, Case{2, 3, false}}) {
        auto files = FixtureFiles(CatalogueJson({{"hard_a"}, {"hard_b", "hard_c"}}));
        LevelGenerator& g = Make(files, [&](LevelGenerator& tuned) {
            // Three hard blocks exist, so the check for three passes, but two groups can give only
            // two of them.
            tuned.requiredHardBlocksCount = 3;
            tuned.minNumberOfTimesBlockSkippedAfterUse = c.min;
            tuned.maxNumberOfTimesBlockSkippedAfterUse = c.max;
        });
        g.GenerateLevel(10);
        // One hard block from each group, each group charged once.
        EXPECT_EQ(Kinds(), "SHHS");
        EXPECT_EQ(g.groupsSkipLevel(), (std::vector<int>{c.min, c.min}));

        LogCapture log;
        LevelGenerationData second = g.GenerateLevel(11);
        EXPECT_EQ(second.BlocksCount() > 0, c.secondLevelBuilt) << c.min << ".." << c.max;
        // With both groups sitting out, no hard blocks are left to choose from, and the second
        // level fails with this error.
        EXPECT_EQ(log.Contains(LogLevel::Error, "AvailableGroups count less then level lenght."),
                  !c.secondLevelBuilt);
    }
}

TEST_F(LevelGeneratorTest, CatalogueGivenAfterCreationIsUsed) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a"}, {"hard_b"}, {"hard_c"}, {"hard_d"}}));
    GameObject& object = scene.CreateGameObject("LateGenerator");
    // There is no construction scope here, unlike in Make, so the component wakes before it has a
    // catalogue.
    LevelGenerator& g = object.AddComponent<LevelGenerator>();  // wakes at once
    EXPECT_TRUE(g.blocksGroups().empty());
    g.UseCatalogue(CourseCatalogue::Parse(files));
    EXPECT_EQ(g.blocksGroups().size(), 4u);
    EXPECT_EQ(g.groupsSkipLevel().size(), 4u);
    // Four hard blocks and two zones; the groups hold no safe blocks to put between them.
    EXPECT_EQ(g.GenerateLevel(10).BlocksCount(), 6);
}

// Settings the loader refuses still do not crash a generator configured in code.
TEST_F(LevelGeneratorTest, MissingZonesAndConnectionsAreSkipped) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a"}, {"hard_b"}, {"hard_c"}, {"hard_d"}}));
    LevelGenerator& g =
        Make(files, [](LevelGenerator& tuned) { tuned.safeStartZonesGroup = nullptr; });
    // The container is copied because the generator's own is reached through a pointer and may be
    // shared. The copy lives on the stack and must last until GenerateLevel has returned.
    BlocksContainerObject container = *g.blocksContainer;
    container.connectionGroup = nullptr;
    // A chance of 1 would put a connection before each block, so the missing group is really put
    // to the test.
    container.chanceToCreateConnectionBlock = 1;
    g.blocksContainer = &container;
    LogCapture log;
    g.GenerateLevel(10);
    EXPECT_EQ(Kinds(), "HHHHS");  // no start zone, no connection blocks
    // A missing start zone is reported, but the rest of the course is still built, finish zone
    // included.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "safeStartZonesGroup has no blocks."));
}

TEST_F(LevelGeneratorTest, DisabledGeneratorDoesNothing) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a"}, {"hard_b"}, {"hard_c"}, {"hard_d"}}));
    LevelGenerator& g = Make(files, [](LevelGenerator& tuned) { tuned.isEnabled = false; });
    // Counted after Make, so the generator's own object is already in the number.
    size_t objects = scene.objectCount();
    LevelGenerationData data = g.GenerateLevel(10);
    EXPECT_EQ(data.LevelLength(), 0);
    EXPECT_EQ(data.BlocksCount(), 0);
    // The catalogue has four groups, but a generator that is switched off does not take them over.
    EXPECT_TRUE(g.blocksGroups().empty());
    EXPECT_TRUE(g.groupsSkipLevel().empty());
    // Not even the empty course root may be created.
    EXPECT_EQ(scene.objectCount(), objects);
}

TEST_F(LevelGeneratorTest, TooFewHardBlocksGiveAnEmptyCourse) {
    // Only three hard blocks exist, one fewer than the four required by default.
    auto files = FixtureFiles(CatalogueJson({{"hard_a", "safe_a"}, {"hard_b"}, {"hard_c"}}));
    LevelGenerator& g = Make(files);
    LogCapture log;
    size_t objects = scene.objectCount();
    LevelGenerationData data = g.GenerateLevel(10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AvailableGroups count less then level lenght."));
    EXPECT_EQ(data.LevelLength(), 0);
    EXPECT_EQ(data.BlocksCount(), 0);
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(g.generatedBlocksObjects().empty());
    EXPECT_LE(scene.objectCount(), objects + 1);  // at most the empty course root
}

TEST_F(LevelGeneratorTest, GroupsOutsideTheDebugLevelAreNotUsed) {
    // Written out by hand because CatalogueJson gives each group levels 1 to 100. The last group
    // unlocks at 12 and locks at 3, so no level can open it.
    auto files = FixtureFiles(R"({"blockGroups": [
        {"unlockLevel": 1, "lockLevel": 9, "blocks": ["hard_a"]},
        {"unlockLevel": 10, "lockLevel": 10, "blocks": ["hard_b"]},
        {"unlockLevel": 11, "lockLevel": 99, "blocks": ["hard_c"]},
        {"unlockLevel": 12, "lockLevel": 3, "blocks": ["hard_d"]}]})");
    LevelGenerator& g =
        Make(files, [](LevelGenerator& tuned) { tuned.requiredHardBlocksCount = 1; });
    for (int level : {1, 10, 50}) {
        // The debug level is 10 by default and takes the place of the argument, so levels 1 and 50
        // also get the group for level 10.
        g.GenerateLevel(level);  // the level passed does not select groups
        EXPECT_EQ(Ids(), (Strings{"start_a", "hard_b", "finish_a"}));
    }
    g.CurrentLevel_Debug = 11;
    g.GenerateLevel(10);
    EXPECT_EQ(Ids(), (Strings{"start_a", "hard_c", "finish_a"}));
    // Switched off, the groups follow the level generated.
    for (int off : {0, -1}) {
        // Zero and negative values both count as off.
        g.CurrentLevel_Debug = off;
        // Both limits are inclusive: 9 still belongs to the first group, 10 to the second alone,
        // and 11 and 99 are the two ends of the third.
        for (auto [level, block] : {std::pair{1, "hard_a"},
                                    {9, "hard_a"},
                                    {10, "hard_b"},
                                    {11, "hard_c"},
                                    {99, "hard_c"}}) {
            g.GenerateLevel(level);
            EXPECT_EQ(Ids(), (Strings{"start_a", block, "finish_a"})) << level;
        }
    }
}

TEST_F(LevelGeneratorTest, PlacementLaysBlocksEndToEndFromTheStartPosition) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a"}}), GeneratorJson({"start_a"}, {"finish_a"},
                                                                         R"("preinstalledLevels": [
                           {"level": 1, "blocks": ["start_b", "safe_a", "hard_a", "finish_b"]}],
                         "firstBlockOffset": [7, 2, 5])"));
    LevelGenerator& g = Make(files, {}, {3, 1, 100});
    LevelGenerationData data = g.GenerateLevel(1);

    // The three blocks before the finish zone add up to 90; finish_b's 26 are left out.
    EXPECT_FLOAT_EQ(data.LevelLength(), 20 + 30 + 40);
    EXPECT_EQ(data.BlocksCount(), 4);
    const float front = 100 + 5;
    // Lengths are 20, 30, 40 and 26, and a block's position is its centre. The second starts at 20
    // and is centred at 20 + 15 = 35, the third at 50 + 20 = 70, the last at 90 + 13 = 103.
    const float centres[] = {front + 10, front + 35, front + 70, front + 103};
    ASSERT_EQ(g.generatedBlocksObjects().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        Vector3 p = g.generatedBlocksObjects()[i]->transform().position();
        // No offset: x is 0 (not the start's x); y is fixed; firstBlockOffset.x is unused.
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.y, 1 + 2);
        EXPECT_FLOAT_EQ(p.z, centres[i]);
    }
}

TEST_F(LevelGeneratorTest, BlockWithoutRootBoxKeepsTheLastLength) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a"}}));
    LevelGenerator& g = Make(files);
    // A template without a root has no box to take a length from. It and the block are locals that
    // the generator only points to, so no level may be generated after this test ends.
    ObjectTemplate bare{"bare", nullptr};
    BlockObject bareBlock{Block{&bare}};
    g.preinstalledLevels = {
        {5, {catalogue->FindBlock("start_b"), &bareBlock, catalogue->FindBlock("safe_a")}}};
    LevelGenerationData data = g.GenerateLevel(5);
    const auto& copies = g.generatedBlocksObjects();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_FLOAT_EQ(copies[0]->transform().position().z, 10);
    EXPECT_FLOAT_EQ(copies[1]->transform().position().z, 20);  // not advanced first
    // The first block ends at 20. The bare one sits right there, and half of the last known
    // length, 10, is added after it, giving 30. The next block is 30 long, so its centre is 30 +
    // 15 = 45.
    EXPECT_FLOAT_EQ(copies[2]->transform().position().z, 45);
    // The course ends at 45 + 15 = 60, and the last block's 30 are taken off as if it were the
    // finish zone.
    EXPECT_FLOAT_EQ(data.LevelLength(), 60 - 30);
}

TEST_F(LevelGeneratorTest, RotationAndOffsetFollowTheirChances) {
    CourseCatalogue::Files files = FixtureFiles(
        CatalogueJson({{"hard_a"}}),
        GeneratorJson({"start_a"}, {"finish_a"},
                      R"("preinstalledLevels": [{"level": 1, "blocks": ["turned", "straight"]}])"));
    // The chances are 1 and the offset range is a single value, so the result does not depend on
    // the draws. The files must be added before Make parses them.
    files["blocks/turned.json"] = testing::BlockJson(0, 30, false,
                                                     R"(, "rotationChance": 1, "offsetChance": 1,
             "minMaxHorizontalOffset": 2.5, "maxMaxHorizontalOffset": 2.5)");
    files["blocks/straight.json"] = testing::BlockJson(0, 30);
    LevelGenerator& g = Make(files, {}, {4, 0, 0});
    g.GenerateLevel(1);
    const Transform& turned = g.generatedBlocksObjects()[0]->transform();
    const Transform& straight = g.generatedBlocksObjects()[1]->transform();
    EXPECT_NEAR(turned.forward().z, -1, 1e-5);
    // An offset is measured from the generator's x, here 4 + 2.5 = 6.5. A block without one goes
    // to x = 0 and ignores the 4, as the straight block shows.
    EXPECT_FLOAT_EQ(turned.position().x, 4 + 2.5f);
    EXPECT_NEAR(straight.forward().z, 1, 1e-5);
    EXPECT_FLOAT_EQ(straight.position().x, 0);
}

// Bots go on every copy whose block value is in the set, also on an occurrence
// that was passed over while the set was chosen.
TEST_F(LevelGeneratorTest, BotBlocksAreChosenByValue) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a"}}),
                              GeneratorJson({"start_a"}, {"finish_a"},
                                            R"("preinstalledLevels": [{"level": 1, "blocks":
                           ["start_a", "safe_b", "hard_a", "safe_b", "safe_c", "safe_b", "finish_a"]}],
                         "minNumberOfBlocksBetweenBots": 1, "maxNumberOfBlocksBetweenBots": 1)"));
    LevelGenerator& g = Make(files);
    g.GenerateLevel(1);
    // start_a (then skip safe_b), hard passed over, safe_b (then skip safe_c),
    // safe_b again (then skip finish_a).
    EXPECT_EQ(g.lastBotBlocks(),
              (std::vector<Block>{BlockById("start_a").block, BlockById("safe_b").block}));
    std::vector<bool> enabled;
    for (const auto& copy : g.generatedBlocksObjects()) {
        const BotSpawner* spawner = copy->GetComponentInChildren<BotSpawner>();
        // A copy without a spawner counts as false, just like one whose spawner is switched off.
        // safe_c has a spawner but was passed over; hard_a and finish_a have none.
        enabled.push_back(spawner && spawner->enabled());
    }
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, true, false, true, false}));
}

TEST_F(LevelGeneratorTest, NoBotsWhenSwitchedOff) {
    auto files = FixtureFiles(CatalogueJson({{"hard_a"}, {"hard_b"}, {"hard_c"}, {"hard_d"}}));
    LevelGenerator& g =
        Make(files, [](LevelGenerator& tuned) { tuned.shouldGenerateBots = false; });
    g.GenerateLevel(10);
    EXPECT_TRUE(g.lastBotBlocks().empty());
    const BotSpawner* spawner =
        g.generatedBlocksObjects().front()->GetComponentInChildren<BotSpawner>();
    // The spawner from the block's file is still built; only its enabled state depends on the
    // setting.
    ASSERT_NE(spawner, nullptr);
    EXPECT_FALSE(spawner->enabled());
}

TEST_F(LevelGeneratorTest, DebugPrintMarksBlocksAboveZero) {
    auto files = FixtureFiles(
        CatalogueJson({{"hard_a"}}),
        GeneratorJson({"start_a"}, {"finish_a"},
                      R"("isDebugEnabled": true, "preinstalledLevels": [{"level": 1, "blocks":
                           ["start_a", "hard_a", "hard_neg", "safe_a", "hard_d", "finish_a"]}])"));
    LevelGenerator& g = Make(files);
    LogCapture log;
    g.GenerateLevel(1);
    // One digit per block in course order, 1 where the difficulty is above 0. hard_neg has -1 and
    // prints 0, so only hard_a and hard_d show up.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "010010"));
    // hard_neg is still a hard block.
    EXPECT_EQ(Kinds(), "SHHSHS");
}

TEST_F(LevelGeneratorTest, NextLevelDestroysThePreviousCourse) {
    auto files = FixtureFiles(CatalogueJson(
        {{"hard_a", "safe_a"}, {"hard_b", "safe_b"}, {"hard_c", "safe_c"}, {"hard_d", "safe_d"}}));
    LevelGenerator& g = Make(files);
    g.GenerateLevel(10);
    std::vector<Ref<GameObject>> first = g.generatedBlocksObjects();
    ASSERT_FALSE(first.empty());
    // The root is fetched while the first course stands and is used again after the second has
    // replaced it, so it has to outlive its blocks.
    Transform* root = first.front()->transform().parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject().name, "Course");

    g.GenerateLevel(11);
    for (const auto& copy : first) {
        // Destroying is only requested at this point; the old copies exist until the frame ends,
        // beside the new ones.
        EXPECT_TRUE(copy->pendingDestroy());
    }
    EndFrame();
    for (const auto& copy : first) {
        EXPECT_FALSE(copy);
    }
    // The second course hangs under the same root, and nothing of the first is left there.
    EXPECT_EQ(root->childCount(), static_cast<int>(g.generatedBlocksObjects().size()));
}

// Replays the draws of one generation from the same seed: shuffle, hard
// picks, safe picks, interleave, connections, zones, bots, then per block the
// skip amount, rotation, offset and offset value.
TEST_F(LevelGeneratorTest, RandomDrawsComeInOrder) {
    CourseCatalogue::Files files =
        FixtureFiles(CatalogueJson({{"hard_a", "hard_b", "safe_a"}, {"hard_c", "safe_b", "safe_c"}},
                                   {"link"}, 0.5f),
                     GeneratorJson({"start_b"}, {"finish_b"}));
    const std::string chances =
        R"(, "rotationChance": 0.5, "offsetChance": 0.5,
             "minMaxHorizontalOffset": -2, "maxMaxHorizontalOffset": 2)";
    files["blocks/hard_a.json"] = testing::BlockJson(1, 40, false, chances);
    files["blocks/safe_b.json"] = testing::BlockJson(0, 30, false, chances);
    files["blocks/link.json"] = testing::BlockJson(0, 10, false, chances);

    // Several seeds are needed for the different branches to come up: connections or none, zero to
    // two safe blocks, turned and shifted copies.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Random::InitState(seed);
        LevelGenerator& g = Make(files, [](LevelGenerator& tuned) {
            tuned.requiredHardBlocksCount = 2;
            tuned.minNumberOfBlocksBetweenHardBlocks = 0;
            tuned.maxNumberOfBlocksBetweenHardBlocks = 2;
            tuned.minNumberOfBlocksBetweenBots = 0;
            tuned.maxNumberOfBlocksBetweenBots = 2;
            tuned.minNumberOfTimesBlockSkippedAfterUse = 1;
            tuned.maxNumberOfTimesBlockSkippedAfterUse = 4;
        });
        g.GenerateLevel(10);

        // The replay starts from the state the generator had. That works only as long as Make
        // draws nothing between the seeding and GenerateLevel.
        Random::InitState(seed);
        std::vector<const BlocksGroup*> groups{&g.blocksGroups()[0], &g.blocksGroups()[1]};
        IListExtensions::Shuffle(groups);
        // Collects the blocks of one kind in authored order and draws one index. The group must
        // hold at least one such block, which both groups here do for either kind.
        auto pick = [](const BlocksGroup& group, bool hard) {
            std::vector<Block> of;
            for (const Block& b : group.blocks) {
                if (b.IsHard() == hard) {
                    of.push_back(b);
                }
            }
            return of[static_cast<size_t>(Random::Range(0, static_cast<int>(of.size())))];
        };
        // Braces evaluate their entries from left to right, so the first group's draw surely comes
        // first. Arguments of an ordinary call would not promise that.
        std::vector<Block> hard{pick(*groups[0], true), pick(*groups[1], true)};
        std::vector<Block> safe;
        for (int n = 0; n < 2; ++n) {
            // Two draws for each safe block, first the group and then the block. The group is then
            // removed, so it cannot give a second safe block.
            int index = Random::Range(0, static_cast<int>(groups.size()));
            safe.push_back(pick(*groups[static_cast<size_t>(index)], false));
            groups.erase(groups.begin() + index);
        }
        std::vector<Block> expected;
        while (!hard.empty()) {
            // Hard and safe blocks are both taken from the back, so the last one picked comes
            // first on the course.
            expected.push_back(hard.back());
            hard.pop_back();
            // Range leaves out its upper end, so 3 gives 0 to 2 for a maximum of 2. The number is
            // capped by what is left; safe blocks still unused when the hard ones run out are
            // dropped.
            int k = std::min(Random::Range(0, 3), static_cast<int>(safe.size()));
            for (int i = 0; i < k; ++i) {
                expected.push_back(safe.back());
                safe.pop_back();
            }
        }
        bool inserted = false;
        for (size_t i = 0; i < expected.size(); ++i) {
            // The draw stands on the left of the condition so that it happens at each position,
            // even right after an insertion. Swapping the two sides would skip draws and shift all
            // later ones.
            if (Random::value() <= 0.5f && !inserted) {
                Random::Range(0, 1);  // the connection block's index
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(i),
                                BlockById("link").block);
                // The block that was at i is now at i + 1 and comes up next. The flag keeps it
                // from getting a second connection.
                inserted = true;
            } else {
                inserted = false;
            }
        }
        // The zones go in after the connections, so none is put before them. Each zone group has
        // one block here, and the replay makes no draw for it.
        expected.insert(expected.begin(), BlockById("start_b").block);
        expected.push_back(BlockById("finish_b").block);
        int n = 0;
        for (const Block& b : expected) {
            if (!b.IsHard()) {
                if (n > 0) {
                    --n;
                } else {
                    // The number is how many of the following blocks that are not hard go without
                    // bots. Hard blocks neither draw nor count. The bot set itself is not
                    // compared; the draws are made to stay in step for the placing.
                    n = Random::Range(0, 3);
                }
            }
        }
        // A wrong sequence would make every check below fail as well, so the test stops at the
        // first one.
        ASSERT_EQ(g.lastSequence(), expected) << "seed " << seed;

        std::vector<int> skips{0, 0};
        for (size_t i = 0; i < expected.size(); ++i) {
            const Block& b = expected[i];
            std::string id = b.blockTemplate->name;
            // Zones and connections belong to no group, so they draw no skip amount.
            if (id != "start_b" && id != "finish_b" && id != "link") {
                int group = (id == "hard_c" || id == "safe_b" || id == "safe_c") ? 1 : 0;
                // Range(1, 4) gives 1 to 3. A group may supply a hard and a safe block, and then
                // both amounts add up, for example 2 + 3 = 5. Counters follow the catalogue's
                // order, not the shuffled one.
                skips[static_cast<size_t>(group)] += Random::Range(1, 4);
            }
            bool rotate = b.ShouldRotate();
            // The turn is drawn before the offset, and the offset value is drawn only when there
            // is an offset. The generator stands at x = 0, so the value is the position itself.
            float x = b.ShouldOffset() ? b.GenerateOffsetValue() : 0;
            const Transform& t = g.generatedBlocksObjects()[i]->transform();
            EXPECT_EQ(t.forward().z < 0, rotate) << "seed " << seed << " block " << i;
            EXPECT_FLOAT_EQ(t.position().x, x) << "seed " << seed << " block " << i;
        }
        EXPECT_EQ(g.groupsSkipLevel(), skips) << "seed " << seed;
    }
}

// A course built over the frames after GenerateLevel is the course built at
// once: the same copies in the same places and turns, the obstacles moving in
// step. Three generated levels of the shipped catalogue in turn.
TEST_F(LevelGeneratorTest, ACourseBuiltOverFramesIsTheOneBuiltAtOnce) {
    const auto shipped = CourseCatalogue::Load(Assets::Path("course"));
    struct Placed {
        std::string id;
        Vector3 position;
        Vector3 forward;
        std::vector<float> motion;
        bool operator==(const Placed&) const = default;
    };
    // Generates the three levels with a given number of blocks built at once and returns what
    // stands in the scene after each. Seed, levels and frames are the same on each call, so only
    // the way of building can cause a difference.
    const auto run = [&](int atOnce) {
        Random::InitState(25);
        LevelGenerator* g = nullptr;
        {
            Scene::ConstructionScope scope(scene);
            g = &scene.CreateGameObject("Generator").AddComponent<LevelGenerator>();
            g->UseCatalogue(shipped);
            g->blocksBuiltAtOnce = atOnce;
            g->blocksBuiltPerFrame = 1;
        }
        std::vector<Placed> placed;
        for (int level = 24; level <= 26; ++level) {
            g->GenerateLevel(level);
            // Checked before any frame runs: building one at once must leave blocks waiting, and
            // building 1000 must leave none.
            EXPECT_EQ(g->blocksWaiting() > 0, atOnce < 10) << "level " << level;
            // At one block a frame this finishes the course. Both runs wait equally long, so the
            // motion times of their obstacles can be compared.
            engine.RunFrames(30);
            EXPECT_EQ(g->blocksWaiting(), 0u) << "level " << level;
            for (const auto& copy : g->generatedBlocksObjects()) {
                Placed p{copy->name, copy->transform().position(), copy->transform().forward(), {}};
                for (const ObstacleAnimator* a :
                     copy->GetComponentsInChildren<ObstacleAnimator>()) {
                    p.motion.push_back(a->motionTime());
                }
                placed.push_back(p);
            }
        }
        // The first generator and its course must be gone before the second run, and the destroy
        // takes effect in the frame that follows.
        scene.Destroy(&g->gameObject());
        engine.RunFrames(1);
        return placed;
    };
    const std::vector<Placed> atOnce = run(1000);
    const std::vector<Placed> overFrames = run(1);
    // The loop below indexes both lists, so their sizes have to match before it starts.
    ASSERT_EQ(overFrames.size(), atOnce.size());
    bool moving = false;
    for (size_t i = 0; i < atOnce.size(); ++i) {
        EXPECT_EQ(overFrames[i].id, atOnce[i].id) << i;
        // Compared exactly, without tolerance: spreading the work over frames may not change a
        // single bit of the placing.
        EXPECT_EQ(overFrames[i].position, atOnce[i].position) << i;
        EXPECT_EQ(overFrames[i].forward, atOnce[i].forward) << i;
        EXPECT_EQ(overFrames[i].motion, atOnce[i].motion) << i;
        // If no copy had an animator, the motion checks would compare empty lists and pass without
        // testing anything.
        moving = moving || !atOnce[i].motion.empty();
    }
    EXPECT_TRUE(moving) << "no moving obstacles in these courses";
}

}  // namespace
}  // namespace kivo
