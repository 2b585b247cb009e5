/*
 * Checks the course command from its parts up to the whole: the range parser, the reports and
 * their text and JSON forms, the command function with its output captured, and finally the built
 * executable. The earlier tests use a small made-up catalogue, so exact blocks and counters can be
 * expected; the later ones use the shipped content and compare it with itself or with a second
 * run. Reports come from one generating call per range, and the formatters work on its result.
 */
#include "app/CourseCommand.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "course/CourseCatalogue.h"
#include "course/CourseFixture.h"
#include "platform/assets/Assets.h"
#include "support/TempFolder.h"

namespace kivo::app {
namespace {

using kivo::testing::CatalogueJson;
using kivo::testing::FixtureFiles;
using kivo::testing::GeneratorJson;
using kivo::testing::TempFolder;

// The parser judges form and order, not whether a level exists: "-3--1" is accepted as -3 to -1,
// while the reversed "12-3" and a range with an open end give nullopt.
TEST(CourseCommandTest, ParsesLevelRanges) {
    using Range = std::optional<std::pair<int, int>>;
    struct Case {
        const char* text;
        Range range;
    };
    const Case cases[] = {
        {"7", Range({7, 7})},       {"3-12", Range({3, 12})}, {"5-5", Range({5, 5})},
        {"-3--1", Range({-3, -1})}, {"12-3", std::nullopt},   {"a-b", std::nullopt},
        {"3-", std::nullopt},       {"", std::nullopt},       {"4x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseLevelRange(c.text), c.range) << c.text;
    }
}

// Four groups, of which the first two pair a hard block with a safe one. Level 1 is hand-made and
// takes hard_a from group 0 and safe_b from group 1; its start and finish blocks belong to no
// group. Higher levels have to be generated.
std::shared_ptr<const CourseCatalogue> FixtureCatalogue() {
    return CourseCatalogue::Parse(FixtureFiles(
        CatalogueJson({{"hard_a", "safe_a"}, {"hard_b", "safe_b"}, {"hard_c"}, {"hard_d"}}),
        GeneratorJson({"start_a"}, {"finish_b"},
                      R"("preinstalledLevels": [{"level": 1, "blocks":
                           ["start_a", "hard_a", "safe_b", "finish_b"]}],
                         "minNumberOfTimesBlockSkippedAfterUse": 1,
                         "maxNumberOfTimesBlockSkippedAfterUse": 2)")));
}

// Compares the whole text, so a changed column width or number format fails here too. The last
// line follows from the fixture: groups 0 and 1 were used and stand at 1, groups 2 and 3 were not
// and stay at 0.
TEST(CourseCommandTest, TextListsTheSequenceOfEachLevel) {
    auto catalogue = FixtureCatalogue();
    auto reports = GenerateCourseReports(*catalogue, 1, 1);
    EXPECT_EQ(FormatCourseText(reports),
              "level 1 (hand-made): 4 blocks, length 100\n"
              "    #  block     kind  bots  spawner       x  rotated        z\n"
              "    1  start_a   safe  yes   on            0  -             15\n"
              "    2  hard_a    hard  -     -             0  -             50\n"
              "    3  safe_b    safe  yes   on            0  -             85\n"
              "    4  finish_b  safe  yes   -             0  -            113\n"
              "  skip counters: group 0 1, group 1 1, group 2 0, group 3 0\n");
}

// One call covers levels 1 to 3, because the counters carry over from level to level within a
// range.
TEST(CourseCommandTest, LevelsInTurnShareTheSkipCounters) {
    auto catalogue = FixtureCatalogue();
    auto reports = GenerateCourseReports(*catalogue, 1, 3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].handMade);
    EXPECT_FALSE(reports[1].handMade);
    // Level 1 charged groups 0 and 1; level 2 starts from 0, 0 after the
    // decrement, then charges its own blocks.
    EXPECT_EQ(reports[0].groupsSkipLevel[0].second, 1);
    // Generated levels are checked by properties that hold for any random choice, not by exact
    // blocks. The first block is certain, as the fixture offers a single start block.
    EXPECT_GT(reports[1].blocksCount, 0);
    for (const auto& r : reports) {
        EXPECT_GT(r.levelLength, 0);
        EXPECT_EQ(r.blocks.size(), static_cast<size_t>(r.blocksCount));
        EXPECT_EQ(r.blocks.front().id, "start_a");
    }

    // Parsing the JSON back makes the test independent of spacing and key order.
    nlohmann::json json = nlohmann::json::parse(FormatCourseJson(reports));
    ASSERT_EQ(json["levels"].size(), 3u);
    EXPECT_EQ(json["levels"][0]["blocks"][1]["id"], "hard_a");
    EXPECT_EQ(json["levels"][0]["blocks"][1]["hard"], true);
    EXPECT_EQ(json["levels"][0]["blocks"][0]["botsEnabled"], true);
    EXPECT_EQ(json["levels"][0]["log"][0]["text"], "Can't find group index.");
    EXPECT_EQ(json["levels"][2]["level"], 3);
}

using testing::Outcome;

// Runs the command inside the test process, so environment changes made by a test reach it
// directly.
Outcome RunCommand(const CourseOptions& options) {
    return testing::RunWithCapturedOutput(RunCourseCommand, options);
}

// A range that ends at the top of int ends (its counter would wrap).
TEST(CourseCommandTest, ARangeEndingAtTheTopOfIntEnds) {
    // Calls the generator directly, since the command line refuses levels this high. Both levels
    // must come back, once each.
    auto catalogue = FixtureCatalogue();
    constexpr int kTop = std::numeric_limits<int>::max();
    auto reports = GenerateCourseReports(*catalogue, kTop - 1, kTop);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].level, kTop - 1);
    EXPECT_EQ(reports[1].level, kTop);
}

// Both runs happen in one process, so anything the first left behind that affects generation would
// show as a difference in the second. The whole output is compared, not just the block names.
TEST(CourseCommandTest, ShippedContentWithASeedRepeats) {
    CourseOptions options;
    options.levels = "4-6";
    options.seed = 5;
    options.json = true;
    Outcome first = RunCommand(options);
    Outcome second = RunCommand(options);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    nlohmann::json json = nlohmann::json::parse(first.out);
    EXPECT_EQ(json["levels"].size(), 3u);
}

// Separates the two failure statuses: 2 when the options are missing or reversed, 1 when the
// options are fine but the content cannot be loaded.
TEST(CourseCommandTest, BadOptionsAndBadContent) {
    CourseOptions none;
    EXPECT_EQ(RunCommand(none).status, 2);
    CourseOptions reversed;
    reversed.levels = "9-2";
    Outcome r = RunCommand(reversed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kivo course: --levels wants A-B with A <= B, got \"9-2\"\n");

    TempFolder temp;
    // The course folder exists but holds no catalogue, so the expected error is about that one
    // file.
    std::filesystem::create_directories(temp / "course/blocks");
    setenv("KIVO_ASSETS_DIR", temp.path().c_str(), 1);
    CourseOptions level;
    level.level = 3;
    Outcome broken = RunCommand(level);
    // Cleared before the checks below, because the variable belongs to the whole process and would
    // send later tests to the temporary folder.
    unsetenv("KIVO_ASSETS_DIR");
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, "kivo course: " + (temp / "course/catalogue.json").string() +
                              ": (root): file not found\n");
    // Standard output stays empty on failure, so a script reading it gets no partial course.
    EXPECT_EQ(broken.out, "");
}

// Compares the executable's JSON with the shipped catalogue loaded here, so editing the hand-made
// level does not require a change to this test.
TEST(CourseCommandTest, ExecutablePrintsTheHandMadeFirstLevel) {
    const testing::Outcome run =
        testing::RunProcess(KIVO_BINARY " course --level 1 --json 2>/dev/null");
    ASSERT_EQ(run.status, 0);
    nlohmann::json json = nlohmann::json::parse(run.out);
    auto catalogue = CourseCatalogue::Load(Assets::Path("course"));
    const auto& authored = catalogue->preinstalledLevels().at(0);
    ASSERT_EQ(authored.level, 1);
    // Stops on a different block count, since the loop indexes both lists by the same i.
    ASSERT_EQ(json["levels"][0]["blocks"].size(), authored.blocks.size());
    for (size_t i = 0; i < authored.blocks.size(); ++i) {
        EXPECT_EQ(json["levels"][0]["blocks"][i]["id"],
                  authored.blocks[i]->block.blockTemplate->name);
    }

    // A single level and a range exclude each other, and giving both counts as bad usage.
    EXPECT_EQ(testing::RunProcess(KIVO_BINARY " course --level 1 --levels 1-2 2>/dev/null").status,
              2);
}

}  // namespace
}  // namespace kivo::app
