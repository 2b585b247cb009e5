/*
 * Checks how course files become catalogue records, and whether the shipped course obeys the rules
 * that the game relies on. The parsing tests build a map of file names to JSON text in memory,
 * alter an entry where needed and pass it to CourseCatalogue::Parse, then look at the records or
 * at the text of the AssetError. The remaining tests load the real course folder and examine its
 * piece designs, run its blocks in an engine to probe hazards with rays, generate long runs of
 * levels, and follow the unlock and lock levels of its groups.
 */
#include "course/CourseCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "characters/AIController.h"
#include "course/BlockPieces.h"
#include "course/CourseFixture.h"
#include "course/Obstacle.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace kivo {
namespace {

using testing::BlockJson;
using testing::CatalogueJson;
using testing::FixtureFiles;
using testing::GeneratorJson;

// Gives a new map on each call, so a test can replace or erase entries without touching another
// test. The connection chance of 0.25 needs the "link" block: a chance above 0 with an empty
// connection group is one of the faults tested below.
CourseCatalogue::Files ValidFiles() {
    return FixtureFiles(CatalogueJson({{"hard_a", "safe_a"}, {"hard_b"}}, {"link"}, 0.25f));
}

TEST(CourseCatalogueTest, BuildsTheRecordsOfTheFiles) {
    // Each block id named in these texts has to be among the fixture's block files, because an
    // unknown id makes Parse throw.
    auto catalogue = CourseCatalogue::Parse(FixtureFiles(
        R"({"blockGroups": [
              {"name": "first", "unlockLevel": 2, "lockLevel": 7, "blocks": ["hard_a", "safe_a"]},
              {"unlockLevel": 1, "lockLevel": 1, "blocks": ["safe_a"]}],
            "connectionGroup": {"blocks": ["link", "link2"]},
            "chanceToCreateConnectionBlock": 0.25})",
        GeneratorJson({"start_a"}, {"finish_b", "finish_a"},
                      R"("preinstalledLevels": [{"level": 3, "blocks": ["start_b", "finish_a"]}],
                         "minNumberOfBlocksBetweenBots": 2, "maxNumberOfBlocksBetweenBots": 3,
                         "firstBlockOffset": [1, 2, 3], "requiredHardBlocksCount": 2)")));
    const BlocksContainerObject& c = catalogue->blocksContainer();
    // An ASSERT, because the lines below index both groups and must not run if one is missing.
    ASSERT_EQ(c.BlockGroups().size(), 2u);
    EXPECT_EQ(c.BlockGroups()[0]->name, "first");
    EXPECT_EQ(c.BlockGroups()[0]->UnlockLevel(), 2);
    EXPECT_EQ(c.BlockGroups()[0]->LockLevel(), 7);
    // A block listed twice is the same asset with the same template.
    EXPECT_EQ(c.BlockGroups()[0]->Blocks()[1], c.BlockGroups()[1]->Blocks()[0]);
    EXPECT_EQ(c.ConnectionGroup()->Blocks().size(), 2u);
    EXPECT_FLOAT_EQ(c.ChanceToCreateConnectionBlock(), 0.25f);

    const Block& hard = catalogue->FindBlock("hard_a")->block;
    EXPECT_EQ(hard.blockTemplate->name, "hard_a");
    EXPECT_FLOAT_EQ(hard.difficulty, 1);
    // "finish_b" is listed before "finish_a", so this checks that a group keeps the order of its
    // file. Comparing pointers also shows that the group refers to the same record that FindBlock
    // returns.
    EXPECT_EQ(catalogue->safeFinishZonesGroup().Blocks()[0], catalogue->FindBlock("finish_b"));
    ASSERT_EQ(catalogue->preinstalledLevels().size(), 1u);
    EXPECT_EQ(catalogue->preinstalledLevels()[0].level, 3);

    // The first four values come from the generator text above. The last two are not set there, so
    // they show what a member left out of the extra text ends up as.
    const LevelGeneratorTuning& t = catalogue->tuning();
    EXPECT_EQ(t.minNumberOfBlocksBetweenBots, 2);
    EXPECT_EQ(t.maxNumberOfBlocksBetweenBots, 3);
    EXPECT_EQ(t.firstBlockOffset, Vector3(1, 2, 3));
    EXPECT_EQ(t.requiredHardBlocksCount, 2);
    EXPECT_EQ(t.CurrentLevel_Debug, 10);  // the generator's default
    EXPECT_TRUE(t.shouldGenerateBots);
}

// One row of the fault table: a single change to otherwise valid files, and the error it must
// cause. `what` serves both as the printed description and, after clean-up, as the test's name, so
// it must differ from row to row.
struct Fault {
    const char* what;
    std::function<void(CourseCatalogue::Files&)> change;
    // The whole expected text: the file with its folder prefix, the path inside the JSON (indices
    // from 0, or "(root)" for the file itself), then the fault.
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Fault.
// Without it, a parameter would be printed as raw bytes.
void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.what;
}

class CourseCatalogueFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(CourseCatalogueFaultTest, NamesFilePathAndFault) {
    CourseCatalogue::Files files = ValidFiles();
    GetParam().change(files);
    try {
        // The map's keys have no folder. The "course/" passed here is what the expected messages
        // begin with. FAIL returns from the test, so a Parse that accepts the faulty files cannot
        // pass unnoticed.
        CourseCatalogue::Parse(files, {}, "course/");
        FAIL() << "no error for " << GetParam().what;
    } catch (const AssetError& e) {
        // Compares the complete text, so rewording a message in the parser means changing its row
        // here too.
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// Each row breaks one file and leaves the others valid, so the reported fault can only come from
// that change. In the "not JSON" row the text is 17 bytes long, so the parser meets the fault at
// byte 18, just past its end.
INSTANTIATE_TEST_SUITE_P(
    Faults, CourseCatalogueFaultTest,
    ::testing::Values(
        Fault{"missing template",
              [](auto& f) { f["blocks/safe_a.json"] = R"({"block": {"difficulty": 0}})"; },
              "course/blocks/safe_a.json: (root): missing template"},
        Fault{"rotation chance above 1",
              [](auto& f) {
                  // The extra text starts with a comma because it is added after other members.
                  // The path in the message shows that it lands inside the "block" object.
                  f["blocks/safe_a.json"] = BlockJson(0, 30, false, R"(, "rotationChance": 1.5)");
              },
              "course/blocks/safe_a.json: /block/rotationChance: chance 1.5 is outside 0..1"},
        Fault{"offset chance below 0",
              [](auto& f) {
                  f["blocks/hard_b.json"] = BlockJson(1, 30, false, R"(, "offsetChance": -0.5)");
              },
              "course/blocks/hard_b.json: /block/offsetChance: chance -0.5 is outside 0..1"},
        Fault{"connection chance above 1",
              [](auto& f) { f["catalogue.json"] = CatalogueJson({{"hard_a"}}, {"link"}, 2); },
              "course/catalogue.json: /chanceToCreateConnectionBlock: chance 2 is outside 0..1"},
        Fault{"unknown block in a group",
              [](auto& f) {
                  // The unknown id is the second block of the second group, which gives the
                  // indices 1 and 1 in the path. The valid ids before it show that the path points
                  // at the faulty entry and not just at the list.
                  f["catalogue.json"] = CatalogueJson({{"hard_a"}, {"safe_a", "nope"}});
              },
              "course/catalogue.json: /blockGroups/1/blocks/1: unknown block \"nope\""},
        Fault{"unknown block in a hand-made level",
              [](auto& f) {
                  f["generator.json"] = GeneratorJson(
                      {"start_a"}, {"finish_a"},
                      R"("preinstalledLevels": [{"level": 1, "blocks": ["start_a", "gone"]}])");
              },
              "course/generator.json: /preinstalledLevels/0/blocks/1: unknown block \"gone\""},
        Fault{"connection chance with no connection blocks",
              [](auto& f) { f["catalogue.json"] = CatalogueJson({{"hard_a"}}, {}, 0.5f); },
              "course/catalogue.json: /chanceToCreateConnectionBlock: chance 0.5 is above 0 but "
              "the connection group has no blocks"},
        Fault{"empty start zones",
              [](auto& f) { f["generator.json"] = GeneratorJson({}, {"finish_a"}); },
              "course/generator.json: /safeStartZonesGroup/blocks: the start zone group has no "
              "blocks"},
        Fault{"empty finish zones",
              [](auto& f) { f["generator.json"] = GeneratorJson({"start_a"}, {}); },
              "course/generator.json: /safeFinishZonesGroup/blocks: the finish zone group has no "
              "blocks"},
        Fault{"required hard blocks below 1",
              [](auto& f) {
                  // 0 is the nearest whole number below the allowed minimum of 1.
                  f["generator.json"] =
                      GeneratorJson({"start_a"}, {"finish_a"}, R"("requiredHardBlocksCount": 0)");
              },
              "course/generator.json: /requiredHardBlocksCount: requiredHardBlocksCount 0 is "
              "below 1"},
        Fault{"not JSON", [](auto& f) { f["catalogue.json"] = "{\"blockGroups\": ["; },
              "course/catalogue.json: (root): not valid JSON at byte 18"},
        Fault{"no catalogue file", [](auto& f) { f.erase("catalogue.json"); },
              "course/catalogue.json: (root): file not found"},
        Fault{"misspelt member",
              [](auto& f) {
                  // The name lacks an "i". Unknown members are errors, so a typing mistake cannot
                  // quietly leave the real setting at its default.
                  f["blocks/safe_a.json"] = BlockJson(0, 30, false, R"(, "rotatonChance": 1)");
              },
              "course/blocks/safe_a.json: /block/rotatonChance: unknown member rotatonChance"},
        Fault{
            "unknown piece type",
            [](auto& f) {
                // The empty "block" object is acceptable, as the test of repeated pieces below
                // also parses one, so the piece type is the only fault.
                f["blocks/safe_a.json"] =
                    R"({"block": {}, "template": {"size": [1, 1, 1], "pieces": [{"type": "lamp"}]}})";
            },
            "course/blocks/safe_a.json: /template/pieces/0/type: unknown piece type \"lamp\" "
            "(table, obstacle, sponge, jewel, checkpoint, deathBox, finishingTable, botSpawner)"},
        Fault{"unknown death type",
              [](auto& f) {
                  f["blocks/safe_a.json"] = R"({"block": {}, "template": {"size": [1, 1, 1],
                      "pieces": [{"type": "deathBox", "size": [1, 1, 1], "deathType": "Acid"}]}})";
              },
              "course/blocks/safe_a.json: /template/pieces/0/deathType: unknown death type "
              "\"Acid\" (Water, Fall, Fire, Normal)"},
        Fault{
            "non-positive length",
            [](auto& f) {
                // Only the last axis is 0: one bad axis is enough to refuse the size. The table
                // piece is valid, so that the list of pieces is not at fault.
                f["blocks/safe_a.json"] =
                    R"({"block": {}, "template": {"size": [20, 4, 0], "pieces": [{"type": "table", "size": [1, 1, 1]}]}})";
            },
            "course/blocks/safe_a.json: /template/size: size [20, 4, 0] is not above 0 in every "
            "axis"},
        Fault{"no pieces",
              [](auto& f) {
                  f["blocks/safe_a.json"] =
                      R"({"block": {}, "template": {"size": [20, 4, 30], "pieces": []}})";
              },
              "course/blocks/safe_a.json: /template/pieces: a block needs at least one piece"},
        Fault{"a repeat count above its limit",
              [](auto& f) {
                  // This is the limit on a single repeat. The limit on the sum of all pieces in a
                  // block has its own row below.
                  f["blocks/safe_a.json"] = R"({"block": {}, "template": {"size": [20, 4, 30],
                      "pieces": [{"type": "jewel", "repeat": {"count": 100000000, "step": [0, 0, 1]}}]}})";
              },
              "course/blocks/safe_a.json: /template/pieces/0/repeat/count: count 100000000 is "
              "above the limit of 1000"},
        Fault{"repeats adding up above the pieces limit",
              [](auto& f) {
                  std::string pieces;
                  // Five repeats of 1000 each stay within the limit for one repeat but add up to
                  // 5000. Four would make exactly 4000, which is not more than the block's limit.
                  for (int i = 0; i < 5; ++i) {
                      // No comma goes before the first piece, otherwise the text would fail as
                      // invalid JSON before any piece is counted.
                      pieces +=
                          std::string(i ? ", " : "") +
                          R"({"type": "jewel", "repeat": {"count": 1000, "step": [0, 0, 0.01]}})";
                  }
                  f["blocks/safe_a.json"] =
                      R"({"block": {}, "template": {"size": [20, 4, 30], "pieces": [)" + pieces +
                      "]}}";
              },
              "course/blocks/safe_a.json: /template/pieces: more than the limit of 4000 pieces"},
        Fault{"required hard blocks above the limit",
              [](auto& f) {
                  // The number still fits a 32-bit int, so it is the limit of 100 that refuses it
                  // and not a failed conversion.
                  f["generator.json"] = GeneratorJson({"start_a"}, {"finish_a"},
                                                      R"("requiredHardBlocksCount": 2000000000)");
              },
              "course/generator.json: /requiredHardBlocksCount: requiredHardBlocksCount "
              "2000000000 is above the limit of 100"},
        Fault{"blocks between bots above the limit",
              [](auto& f) {
                  // The largest 32-bit int: it can be stored, but adding 1 to it would overflow,
                  // so the limit has to be checked on the value as read.
                  f["generator.json"] = GeneratorJson(
                      {"start_a"}, {"finish_a"}, R"("maxNumberOfBlocksBetweenBots": 2147483647)");
              },
              "course/generator.json: /maxNumberOfBlocksBetweenBots: 2147483647 is above the "
              "limit of 100"},
        Fault{"negative blocks between hard blocks",
              [](auto& f) {
                  // The lower bound here is 0, unlike requiredHardBlocksCount, which must be at
                  // least 1.
                  f["generator.json"] = GeneratorJson(
                      {"start_a"}, {"finish_a"}, R"("minNumberOfBlocksBetweenHardBlocks": -3)");
              },
              "course/generator.json: /minNumberOfBlocksBetweenHardBlocks: -3 is below 0"},
        Fault{"skips after use above the limit",
              [](auto& f) {
                  // This setting has a limit of its own, 10000, where the two counts above stop at
                  // 100.
                  f["generator.json"] =
                      GeneratorJson({"start_a"}, {"finish_a"},
                                    R"("maxNumberOfTimesBlockSkippedAfterUse": 2147483647)");
              },
              "course/generator.json: /maxNumberOfTimesBlockSkippedAfterUse: 2147483647 is above "
              "the limit of 10000"}),
    [](const ::testing::TestParamInfo<Fault>& test) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the
        // names must be unique. "rotation chance above 1" becomes "rotation_chance_above_1"; two
        // descriptions that differ only in punctuation would clash.
        std::string name;
        for (char c : std::string(test.param.what)) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(CourseCatalogueTest, PiecesRepeatWithNumberedNames) {
    auto files = ValidFiles();
    files["blocks/safe_a.json"] = R"({"block": {}, "template": {"size": [20, 4, 30], "pieces": [
        {"type": "jewel", "name": "Row", "position": [0, 1, -4], "repeat": {"count": 3, "step": [0, 0, 2]}},
        {"type": "jewel", "position": [5, 1, 0]},
        {"type": "sponge", "size": [2, 2, 2]}]}})";
    auto catalogue = CourseCatalogue::Parse(files);
    const BlockDesign* design = catalogue->FindDesign("safe_a");
    ASSERT_NE(design, nullptr);
    // The repeat is expanded into separate pieces in file order: 3 from the row, then 1 jewel and
    // 1 sponge.
    ASSERT_EQ(design->pieces.size(), 5u);
    // std::get throws if the piece is of another type, so this also checks that the expanded
    // copies are still jewels.
    const auto& third = std::get<JewelDesign>(design->pieces[2]);
    EXPECT_EQ(third.name, "Row3");
    // Copies are numbered from 1 and the first stays at the given position, so the third is two
    // steps on: z = -4 + 2 * 2 = 0.
    EXPECT_EQ(third.position, Vector3(0, 1, 0));
    // A piece without a name gets its type and its number among pieces of that type. The three
    // named copies count too, so this jewel is number 4, while the sponge after it starts at 1.
    EXPECT_EQ(std::get<JewelDesign>(design->pieces[3]).name, "Jewel4");
    EXPECT_EQ(std::get<SpongeDesign>(design->pieces[4]).name, "Sponge1");
    EXPECT_FLOAT_EQ(design->length(), 30);
}

// Every shipped block joins its neighbours: flat table at y = 0 across the
// middle of the course at both of its ends (neighbours are shifted by at most
// a few units); start zones place the player; finish zones end the race near
// their front edge; hard blocks hold something to avoid.
TEST(CourseCatalogueTest, ShippedBlocksFitTogether) {
    auto catalogue = CourseCatalogue::Load(Assets::Path("course"));
    // Tells whether flat tables with their top at y = 0 span x from -4 to 4 at the given z. The
    // range starts inside out, so it stays false when no table matches.
    auto covered = [](const BlockDesign& d, float z) {
        float from = 1e9f, to = -1e9f;
        for (const auto& any : d.pieces) {
            if (const auto* t = std::get_if<TableDesign>(&any)) {
                bool flat = t->rotation == Vector3(0, 0, 0);
                // Positions are centres, so a table 1 high needs y = -0.5 for its top to be at 0.
                bool top = std::abs(t->position.y + t->size.y / 2) < 1e-4f;
                // The table's end counts as part of it. A table 30 long centred on 0 therefore
                // covers z = 15, the very end of a block of that length, and the tolerance absorbs
                // rounding.
                if (flat && top && std::abs(z - t->position.z) <= t->size.z / 2 + 1e-4f) {
                    from = std::min(from, t->position.x - t->size.x / 2);
                    to = std::max(to, t->position.x + t->size.x / 2);
                }
            }
        }
        return from <= -4 && to >= 4;
    };
    for (const auto& id : catalogue->BlockIds()) {
        const BlockDesign& d = *catalogue->FindDesign(id);
        // Pieces are placed relative to the block's middle, so a block 30 long ends at z = -15 and
        // z = 15.
        float half = d.length() / 2;
        EXPECT_TRUE(covered(d, -half)) << id << " front";
        EXPECT_TRUE(covered(d, half)) << id << " back";
        const Block& block = catalogue->FindBlock(id)->block;
        if (block.IsHard()) {
            bool hazard = std::any_of(d.pieces.begin(), d.pieces.end(), [](const auto& p) {
                return std::holds_alternative<ObstacleDesign>(p) ||
                       std::holds_alternative<DeathBoxDesign>(p);
            });
            EXPECT_TRUE(hazard) << id;
        }
    }
    for (const BlockObject* start : catalogue->safeStartZonesGroup().Blocks()) {
        // A template carries the id of its block as its name, which makes it the key for finding
        // the design.
        const BlockDesign& d = *catalogue->FindDesign(start->block.blockTemplate->name);
        bool places = std::any_of(d.pieces.begin(), d.pieces.end(), [](const auto& p) {
            const auto* s = std::get_if<BotSpawnerDesign>(&p);
            return s && s->shouldPlaceCharacter && s->spawnPoints.size() >= 2;
        });
        EXPECT_TRUE(places) << d.id;
        EXPECT_FALSE(start->block.IsHard()) << d.id;
    }
    for (const BlockObject* finish : catalogue->safeFinishZonesGroup().Blocks()) {
        const BlockDesign& d = *catalogue->FindDesign(finish->block.blockTemplate->name);
        bool ends = std::any_of(d.pieces.begin(), d.pieces.end(), [&](const auto& p) {
            const auto* f = std::get_if<FinishingTableDesign>(&p);
            // The front edge of the finishing table must lie less than 3 past the block's front.
            // In a block 30 long that means before z = -12.
            return f && f->position.z - f->size.z / 2 < -d.length() / 2 + 3;
        });
        EXPECT_TRUE(ends) << d.id;
        EXPECT_FALSE(finish->block.IsHard()) << d.id;
    }
}

// Bots look ahead along the course with rays PROBE_HEIGHT above their feet
// (the table top): every obstacle that blocks or kills reaches that height
// across its whole width at some point of its motion, and every deadly volume lying on the running
// surface (a zapper strip) has a deadly obstacle in front of it at that height,
// across its whole width, within the forward probe's reach.
TEST(CourseCatalogueTest, ShippedHazardsAreInSightOfTheBotsProbes) {
    constexpr float kHeight = AIController::PROBE_HEIGHT;
    constexpr float kReach = 10;  // the bots' trace distance
    constexpr float kRunnerRadius = 0.5f;
    constexpr float kTableEdge = 9.5f;  // a runner's centre on a table 20 wide
    auto catalogue = CourseCatalogue::Load(Assets::Path("course"));
    for (const auto& id : catalogue->BlockIds()) {
        Engine engine;
        // Laid at the origin and not turned, so positions in the design equal positions in the
        // world. The check of the strips further down depends on this.
        GameObject& copy = engine.scene().Instantiate(
            *catalogue->FindBlock(id)->block.blockTemplate, {0, 0, 0}, math::Identity());
        // Each blocking or deadly obstacle, with points across its width
        // (relative to its position) that a forward probe has met at some
        // frame of its motion.
        struct Sight {
            // Becomes true once a collider spans the probe height on some frame, and then stays
            // true.
            bool reaches = false;
            std::vector<float> xs;
            // Holds one flag for each entry of `xs`, at the same index.
            std::vector<bool> met;
        };
        std::map<const Obstacle*, Sight> seen;
        for (const Obstacle* o : copy.GetComponentsInChildren<Obstacle>()) {
            // Obstacles that neither kill the player nor block movement get no entry and are not
            // checked.
            if (!(o->isDeadlyForPlayer || o->BlocksMovement())) {
                continue;
            }
            Sight& sight = seen[o];
            // The width is taken from solid colliders before the first frame. With triggers alone
            // the range stays inside out, the loop below adds no points, and only the height is
            // checked.
            float minX = 1e9f, maxX = -1e9f;
            for (const Collider* c : o->gameObject().GetComponents<Collider>()) {
                if (!c->isTrigger()) {
                    minX = std::min(minX, c->bounds().min().x);
                    maxX = std::max(maxX, c->bounds().max().x);
                }
            }
            const float x0 = o->transform().position().x;
            // Points start 0.25 inside each edge and are 0.25 apart: an obstacle from x = -1 to 1
            // gets seven, from -0.75 to 0.75. The small tolerance keeps the last one despite
            // rounding.
            for (float x = minX + 0.25f; x <= maxX - 0.25f + 1e-4f; x += 0.25f) {
                // Stored relative to the obstacle, so that the points follow it when it moves
                // sideways.
                sight.xs.push_back(x - x0);
            }
            sight.met.assign(sight.xs.size(), false);
        }
        for (int frame = 0; frame < 4 * 60; ++frame) {
            engine.RunFrames(1);
            for (auto& [o, sight] : seen) {
                float minZ = 1e9f, maxZ = -1e9f;
                for (const Collider* c : o->gameObject().GetComponents<Collider>()) {
                    const Bounds b = c->bounds();
                    // Tested on every frame and for triggers too, unlike the width above.
                    sight.reaches = sight.reaches || (b.min().y <= kHeight && b.max().y >= kHeight);
                    minZ = std::min(minZ, b.min().z);
                    maxZ = std::max(maxZ, b.max().z);
                }
                // Rays are cast on every tenth frame, 24 times in the 240 frames.
                if (frame % 10 != 0) {
                    continue;
                }
                const float x0 = o->transform().position().x;
                for (size_t i = 0; i < sight.xs.size(); ++i) {
                    // The ray starts 1 before the obstacle's near side and ends 1 beyond its far
                    // side: for z from 3 to 5 it starts at 2 and is 4 long. All hits are needed,
                    // since another obstacle may stand in front within that stretch.
                    for (const RaycastHit& hit : Physics::RaycastAll(
                             {x0 + sight.xs[i], kHeight, minZ - 1}, math::kForward, maxZ - minZ + 2,
                             1 << BlockTemplateBuilder::OBSTACLE_LAYER)) {
                        // Only a hit on this obstacle's own object counts, and a point once met
                        // stays met.
                        sight.met[i] = sight.met[i] || hit.gameObject() == &o->gameObject();
                    }
                }
            }
        }
        for (const auto& [o, sight] : seen) {
            EXPECT_TRUE(sight.reaches) << id << ": " << o->gameObject().name;
            for (size_t i = 0; i < sight.xs.size(); ++i) {
                EXPECT_TRUE(sight.met[i])
                    << id << ": " << o->gameObject().name << " is not seen at x " << sight.xs[i];
            }
        }
        // Runs after the 240 frames, so the rays below meet moving obstacles in the pose they have
        // reached by then.
        for (const DeathBoxPiece* strip : copy.GetComponentsInChildren<DeathBoxPiece>()) {
            const DeathBoxDesign& d = strip->design;
            // Judged by the top of the volume: centred at y = -3 and 2 high, it ends at -2 and is
            // skipped.
            if (d.position.y + d.size.y / 2 <= 0) {
                continue;  // below the course: a drop, water, lava
            }
            // Where a runner touching the strip stands on the table (its capsule's radius
            // out from the strip's ends).
            const float front = d.position.z - d.size.z / 2;
            // A strip 4 wide centred on x = 0 is checked from -2.5 to 2.5. One as wide as the
            // table would give -10.5, which is cut to -9.5, as far out as a runner's centre can
            // be.
            const float from = std::max(d.position.x - d.size.x / 2 - kRunnerRadius, -kTableEdge);
            const float to = std::min(d.position.x + d.size.x / 2 + kRunnerRadius, kTableEdge);
            for (float x = from; x <= to + 1e-4f; x += 0.25f) {
                RaycastHit hit;
                // The ray ends at the strip's front edge, so the obstacle must be met before the
                // strip itself. Only the nearest hit is returned, so a harmless obstacle standing
                // in front of the deadly one fails the check.
                bool hits = Physics::Raycast({x, kHeight, front - kReach}, math::kForward, kReach,
                                             1 << BlockTemplateBuilder::OBSTACLE_LAYER, &hit);
                // `hit` is read only when the ray met something; a miss gives null and fails the
                // expectation below.
                const Obstacle* o = hits ? hit.gameObject()->GetComponent<Obstacle>() : nullptr;
                EXPECT_TRUE(o && o->isDeadlyForPlayer) << id << ": " << d.name << " at x " << x;
            }
        }
    }
}

// The content that ships: it loads, and one generator builds levels 1 to 120
// in turn (skip counters carrying over) without an empty course.
TEST(CourseCatalogueTest, ShippedCatalogueGeneratesLevelsOneToAHundredAndTwenty) {
    auto catalogue = CourseCatalogue::Load(Assets::Path("course"));
    EXPECT_GE(catalogue->BlockIds().size(), 30u);
    int hardBlocks = 0;
    for (const auto& id : catalogue->BlockIds()) {
        hardBlocks += catalogue->FindBlock(id)->block.IsHard();
    }
    EXPECT_GE(hardBlocks, 15);
    EXPECT_GE(catalogue->safeStartZonesGroup().Blocks().size(), 2u);
    EXPECT_GE(catalogue->safeFinishZonesGroup().Blocks().size(), 2u);

    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // Seeding the shared random state before anything is created makes a failure repeatable
        // from the seed in its message.
        Random::InitState(seed);
        // A new engine and generator for each seed, so skip counters carry over between levels but
        // not between seeds.
        Engine engine;
        LevelGenerator* generator = nullptr;
        {
            // The scope ends only after UseCatalogue, so whatever its end sets off finds the
            // generator with its catalogue in place.
            Scene::ConstructionScope scope(engine.scene());
            generator =
                &engine.scene().CreateGameObject("LevelGenerator").AddComponent<LevelGenerator>();
            generator->UseCatalogue(catalogue);
        }
        // Created after the set-up, so that only messages logged while generating levels are
        // counted.
        LogCapture log;
        for (int level = 1; level <= 120; ++level) {
            LevelGenerationData data = generator->GenerateLevel(level);
            EXPECT_GT(data.LevelLength(), 0) << "seed " << seed << " level " << level;
            EXPECT_GE(data.BlocksCount(), 3) << "seed " << seed << " level " << level;
            // No frames are run in this test, so pending destroys have to be carried out here, or
            // they would pile up over the 120 levels.
            engine.scene().ProcessDestroys();
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "seed " << seed;
    }
}

// The difficulty curve of the shipped groups: the first generated levels
// draw on few hard groups, more join as the levels go up, and past level 60 a
// group still unlocks or locks every few levels up to level 100.
TEST(CourseCatalogueTest, ShippedGroupsKeepANewThingComingPastLevelSixty) {
    auto catalogue = CourseCatalogue::Load(Assets::Path("course"));
    const auto& groups = catalogue->blocksContainer().blockGroups;
    // Counts the groups that hold at least one hard block and are open at the level, with both
    // ends included: a group unlocking at 2 and locking at 7 counts at 7 but not at 8.
    auto hardGroupsAt = [&](int level) {
        int count = 0;
        for (const BlockGroupObject* g : groups) {
            const bool hard = std::any_of(g->Blocks().begin(), g->Blocks().end(),
                                          [](const BlockObject* b) { return b->block.IsHard(); });
            count += hard && g->UnlockLevel() <= level && level <= g->LockLevel();
        }
        return count;
    };
    EXPECT_EQ(hardGroupsAt(4), 2);  // one hazard kind to learn
    EXPECT_LT(hardGroupsAt(7), hardGroupsAt(20));
    EXPECT_LT(hardGroupsAt(20), hardGroupsAt(60));

    constexpr int kMostLevelsWithoutChange = 8;
    // The loop below measures the gap from each change to the one before it, so it needs the
    // levels sorted and without duplicates, which a set provides.
    std::set<int> changes;
    for (const BlockGroupObject* g : groups) {
        changes.insert(g->UnlockLevel());
        // The lock level is the last one at which the group is open, so the change is felt one
        // level later: a lock at 70 is a change at 71.
        changes.insert(g->LockLevel() + 1);
    }
    // Counting starts from level 60 itself, so the first change must come by 68. After one at 66,
    // the next may be at 74 (a gap of 8) but not at 75.
    int last = 60;
    for (int level : changes) {
        if (level > 60 && level <= 100) {
            EXPECT_LE(level - last, kMostLevelsWithoutChange) << "nothing new from " << last;
            last = level;
        }
    }
    // Covers the stretch after the last change, which the loop does not measure: that change must
    // be at 92 or later.
    EXPECT_GE(last + kMostLevelsWithoutChange, 100) << "nothing new after level " << last;
}

}  // namespace
}  // namespace kivo
