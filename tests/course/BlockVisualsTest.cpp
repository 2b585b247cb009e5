/*
 * Builds whole blocks from in-memory designs and inspects the meshes that their pieces draw. A
 * test may first replace the fixture's design; Build then turns it into a template and
 * instantiates that in the engine's scene, and the helpers look up a piece by name and gather what
 * is drawn under it. Meshes come either from renderer components or from the fixed parts of a
 * look, and the helpers flatten both into one list so that most checks need not care which. The
 * last test leaves blocks aside and covers the background strip made from the scenery template.
 */
#include "course/BlockVisuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "course/BackgroundGenerator.h"
#include "course/BlockTemplateBuilder.h"
#include "course/HazardStyle.h"
#include "course/Jewel.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"

namespace kivo {
namespace {

// One piece of each kind, plus a death box of each of four types. The numbers here are the source
// of the positions, sizes and counts expected further down, so a change to a size or position has
// to be carried through to those tests.
BlockDesign Design() {
    BlockDesign design;
    design.id = "look";
    design.size = {20, 6, 40};
    TableDesign table;
    table.name = "Table";
    table.position = {0, -0.5f, 0};
    table.size = {20, 1, 40};
    ObstacleDesign bar;
    bar.name = "Bar";
    bar.position = {0, 1, 5};
    // Shape offsets are relative to the obstacle. The cylinder's {0, -1, 0} added to the bar's {0,
    // 1, 5} puts it at {0, 0, 5}, while the box stays at the bar's own position.
    bar.shapes = {ShapeDesign{ShapeKind::Box, {8, 0.5f, 0.5f}, 0.5f, 1, {0, 0, 0}},
                  ShapeDesign{ShapeKind::Cylinder, {1, 1, 1}, 0.4f, 2, {0, -1, 0}}};
    bar.motion.kind = MotionKind::Rotate;
    bar.motion.speed = 90;
    SpongeDesign sponge;
    sponge.name = "Sponge";
    sponge.size = {2, 2, 2};
    JewelDesign jewel;
    jewel.name = "Jewel";
    CheckpointDesign checkpoint;
    checkpoint.name = "Checkpoint";
    FinishingTableDesign finish;
    finish.name = "Finish";
    finish.size = {20, 6, 2};
    design.pieces = {table, bar, sponge, jewel, checkpoint, finish};
    for (DeathType type : {DeathType::Water, DeathType::Fire, DeathType::Normal, DeathType::Fall}) {
        DeathBoxDesign box;
        // The name carries the enum's number, and the tests look the boxes up as Death0 to Death3.
        // Renumbering DeathType would make those names point at other kinds.
        box.name = "Death" + std::to_string(static_cast<int>(type));
        box.size = {20, 1, 4};
        box.type = type;
        design.pieces.push_back(box);
    }
    return design;
}

struct BlockVisualsTest : ::testing::Test {
    Engine engine;
    BlockTemplateBuilder builder;
    // Reads the design member at the time of the call, so a test that wants another design must
    // assign it first. Each call adds one more block to the same scene, through the same builder.
    GameObject& Build() { return engine.scene().Instantiate(builder.Build(design)); }
    std::shared_ptr<const BlockDesign> design = std::make_shared<BlockDesign>(Design());
};

// A mesh drawn at or below an object: a mesh renderer's, or a fixed part of a look.
struct Drawn {
    std::string name;  // the part's, or the renderer's object's
    Material material;
    Bounds bounds;
    bool castShadows, hideNearCamera;
};

// Lists renderers first and look parts after them, whatever their order in the hierarchy. Objects
// switched off are left out, which the jewel test relies on. The entries are copies taken at the
// time of the call, so bounds have to be fetched again after a piece moves.
std::vector<Drawn> DrawnUnder(GameObject& root) {
    std::vector<Drawn> drawn;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        drawn.push_back(
            {r->gameObject().name, r->material, r->bounds(), r->castShadows, r->hideNearCamera});
    }
    for (MeshParts* look : root.GetComponentsInChildren<MeshParts>()) {
        for (const MeshParts::Part& part : look->parts) {
            drawn.push_back({part.name, part.material, look->bounds(part), part.castShadows,
                             part.hideNearCamera});
        }
    }
    return drawn;
}

int Renderers(GameObject& piece) {
    return static_cast<int>(DrawnUnder(piece).size());
}

// The first drawn mesh of that name in a piece's look.
std::optional<Drawn> LookPart(GameObject& block, const char* piece, const char* part) {
    // The piece has to exist, since the result of Find is used directly; only a missing part gives
    // nullopt. The match is returned by value because the list lives no longer than the loop.
    for (Drawn& d : DrawnUnder(block.transform().Find(piece)->gameObject())) {
        if (d.name == part) {
            return d;
        }
    }
    return std::nullopt;
}

TEST_F(BlockVisualsTest, EveryVisiblePieceCarriesALookOfMeshes) {
    GameObject& block = Build();
    // The jewel is left out here because its meshes hang under its view, which has a test of its
    // own.
    for (const char* name :
         {"Table", "Bar", "Sponge", "Checkpoint", "Finish", "Death0", "Death2", "Death3"}) {
        Transform* piece = block.transform().Find(name);
        // Has to be an assertion that stops the test, as the next line dereferences the pointer.
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_GT(Renderers(piece->gameObject()), 0) << name;
    }
    // A fall needs no look: runners simply drop out of sight.
    EXPECT_EQ(Renderers(block.transform().Find("Death1")->gameObject()), 0);
}

// The floor stays in the picture however close the camera comes, and its
// slab casts no shadow (it would fall under it); what stands on the course
// gives way to the camera and casts.
TEST_F(BlockVisualsTest, TheFloorStaysAndWhatStandsOnItGivesWayToTheCamera) {
    GameObject& block = Build();
    for (const char* name : {"Table", "Finish"}) {
        const auto parts = DrawnUnder(block.transform().Find(name)->gameObject());
        // Without this an empty look would pass, as the loop below would check nothing.
        ASSERT_FALSE(parts.empty()) << name;
        for (const Drawn& d : parts) {
            EXPECT_FALSE(d.hideNearCamera) << name << "/" << d.name;
        }
    }
    GameObject& look = block.transform().Find("Table")->gameObject();
    for (const Drawn& d : DrawnUnder(look)) {
        // The rim is the one part of the table that casts; the equality checks both directions, so
        // a rim without a shadow fails as well.
        EXPECT_EQ(d.castShadows, d.name == "Rim") << d.name;
    }
    for (const char* name : {"Bar", "Sponge", "Jewel", "Checkpoint", "Death2"}) {
        const auto parts = DrawnUnder(block.transform().Find(name)->gameObject());
        ASSERT_FALSE(parts.empty()) << name;
        for (const Drawn& d : parts) {
            EXPECT_TRUE(d.hideNearCamera) << name << "/" << d.name;
        }
    }
    const auto bar = DrawnUnder(block.transform().Find("Bar")->gameObject());
    EXPECT_TRUE(std::all_of(bar.begin(), bar.end(), [](const Drawn& d) { return d.castShadows; }));
}

// Each piece draws its parts where and as its look placed them; only what
// pulses by itself keeps an object of its own (the zapper's wire), the rest
// are drawn by the piece's look.
TEST_F(BlockVisualsTest, EachPieceDrawsItsPartsWhereAndAsItsLookPlacedThem) {
    GameObject& block = Build();
    struct Case {
        const char* piece;
        const char* part;
        int count;  // parts of that name in the piece's look
        bool castShadows;
        bool hideNearCamera;
        Vector3 center;  // the first one's, in the block; NaN: not checked
    };
    // NaN can stand for "not checked" because no real coordinate is NaN. It compares unequal even
    // to itself, hence the isnan test below.
    const float any = std::numeric_limits<float>::quiet_NaN();
    // The centres follow from the design. The table is 20 wide, so its edge is at x = -10 and the
    // first rim lies 0.15 inside it at -9.85; the first check of the finish lies 0.5 inside the
    // same edge. The band shares the cylinder's centre {0, 0, 5} and the hub shares the bar's {0,
    // 1, 5}.
    const Case cases[] = {
        {"Table", "Body", 1, false, false, {0, -0.5f, 0}},
        {"Table", "Top", 1, false, false, {0, -0.13f, 0}},
        {"Table", "Rim", 2, true, false, {-9.85f, 0.08f, 0}},
        {"Bar", "Box", 1, true, true, {0, 1, 5}},
        {"Bar", "Cylinder", 1, true, true, {0, 0, 5}},
        {"Bar", "Band", 1, true, true, {0, 0, 5}},
        {"Bar", "Hub", 1, true, true, {0, 1, 5}},
        {"Sponge", "Foam", 1, true, true, {any, any, any}},
        {"Sponge", "Scrub", 1, true, true, {any, any, any}},
        {"Checkpoint", "Post", 2, true, true, {any, any, any}},
        {"Checkpoint", "Bar", 1, true, true, {any, any, any}},
        {"Finish", "Check", 40, true, false, {-9.5f, any, any}},
        {"Finish", "Banner", 1, true, false, {any, any, any}},
        {"Death0", "Water", 1, false, true, {0, 0.5f, 0}},
        {"Death0", "Foam", 1, true, true, {any, any, any}},
        {"Death2", "Lava", 1, false, true, {0, 0.4f, 0}},
        {"Death3", "Band", 28, true, true, {any, any, any}},
        {"Death3", "Wire", 1, true, true, {0, 0.53f, 0}},
    };
    for (const Case& c : cases) {
        GameObject& look = block.transform().Find(c.piece)->gameObject();
        std::vector<Drawn> named;
        for (const Drawn& d : DrawnUnder(look)) {
            if (d.name == c.part) {
                named.push_back(d);
            }
        }
        // The count is exact, so an extra part fails as much as a missing one. Stopping here also
        // keeps named[0] below from reading an empty list.
        ASSERT_EQ(static_cast<int>(named.size()), c.count) << c.piece << "/" << c.part;
        for (const Drawn& d : named) {
            EXPECT_EQ(d.castShadows, c.castShadows) << c.piece << "/" << c.part;
            EXPECT_EQ(d.hideNearCamera, c.hideNearCamera) << c.piece << "/" << c.part;
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (!std::isnan(c.center[axis])) {
                // Only the first part of a name is compared, so this depends on the order in which
                // the look adds its parts: adding the right rim before the left one would fail
                // here.
                EXPECT_NEAR(named[0].bounds.center[axis], c.center[axis], 1e-4f)
                    << c.piece << "/" << c.part << " axis " << axis;
            }
        }
    }
    // DrawnUnder hides which way a mesh is drawn, so this looks for renderer components directly.
    // A piece that gave a part its own object would still pass the table above but fail here.
    for (const char* piece :
         {"Table", "Bar", "Sponge", "Checkpoint", "Finish", "Death0", "Death2"}) {
        EXPECT_TRUE(block.transform()
                        .Find(piece)
                        ->gameObject()
                        .GetComponentsInChildren<MeshRenderer>()
                        .empty())
            << piece;
    }
    const auto wire =
        block.transform().Find("Death3")->gameObject().GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(wire.size(), 1u);
    EXPECT_EQ(wire[0]->gameObject().name, "Wire");
}

TEST_F(BlockVisualsTest, MeshesAreSizedFromThePieceData) {
    GameObject& block = Build();
    // value() throws when the part is missing, which fails the test instead of reading an empty
    // optional.
    const Bounds body = LookPart(block, "Table", "Body").value().bounds;
    EXPECT_NEAR(body.size().x, 20, 1e-3);
    EXPECT_NEAR(body.size().z, 40, 1e-3);
    EXPECT_NEAR(body.center.y, -0.5f, 1e-3);
    // One mesh per obstacle shape, at least; the bar's box spans its 8 units.
    const Bounds box = LookPart(block, "Bar", "Box").value().bounds;
    EXPECT_NEAR(box.size().x, 8, 1e-3);
}

TEST_F(BlockVisualsTest, AMovingObstacleCarriesItsLook) {
    GameObject& block = Build();
    GameObject& bar = block.transform().Find("Bar")->gameObject();
    // A quarter turn about the upright axis swaps the x and z extents: the 8 x 0.5 x 0.5 box has
    // to measure 0.5 x 0.5 x 8. The bounds are fetched after the turn, so they show the part
    // following its obstacle.
    bar.transform().SetLocalEulerAngles({0, 90, 0});
    const Bounds box = LookPart(block, "Bar", "Box").value().bounds;
    EXPECT_NEAR(box.size().z, 8, 1e-3);
    EXPECT_NEAR(box.size().x, 0.5f, 1e-3);
}

TEST_F(BlockVisualsTest, TheGemGoesWithTheJewelsView) {
    GameObject& block = Build();
    GameObject& jewel = block.transform().Find("Jewel")->gameObject();
    GameObject* view = jewel.GetComponent<Jewel>()->view.get();
    ASSERT_NE(view, nullptr);
    // The gem and its glint, drawn by the view; the glint casts no shadow.
    const auto parts = DrawnUnder(*view);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "Gem");
    EXPECT_TRUE(parts[0].castShadows);
    EXPECT_EQ(parts[1].name, "Glint");
    EXPECT_FALSE(parts[1].castShadows);
    EXPECT_TRUE(parts[0].hideNearCamera && parts[1].hideNearCamera);
    // Searching from the jewel, not from the view, shows that nothing of it is drawn outside the
    // view: switching off that one object hides gem and glint together.
    view->SetActive(false);
    EXPECT_TRUE(DrawnUnder(jewel).empty());
}

TEST_F(BlockVisualsTest, NeighbouringBlocksTakeDifferentTableTints) {
    auto tint = [](GameObject& block) {
        return LookPart(block, "Table", "Top").value().material.color;
    };
    // Both blocks come from the same design and the same builder, so the difference in tint cannot
    // come from the piece data.
    GameObject& first = Build();
    GameObject& second = Build();
    EXPECT_NE(tint(first), tint(second));
}

// A hazard of each kind, each given a colour in its file, and furniture in the same colour.
BlockDesign HazardDesign() {
    BlockDesign design;
    design.id = "hazards";
    design.size = {20, 6, 40};
    // The obstacles share colour and shapes and differ only in the two hazard settings, so any
    // difference in their looks comes from those. Knocker has a chance of 0.5 to stop a character
    // without being deadly; Deadly is the reverse.
    auto obstacle = [](const char* name, bool deadly, float stop) {
        ObstacleDesign o;
        o.name = name;
        o.color = "#5b7cfa";
        o.isDeadlyForPlayer = deadly;
        o.chanceToStopCharacter = stop;
        o.shapes = {ShapeDesign{ShapeKind::Box, {6, 2, 0.8f}, 0.5f, 1, {0, 1, 0}},
                    ShapeDesign{ShapeKind::Capsule, {1, 1, 1}, 0.3f, 4, {3, 2, 0}}};
        return o;
    };
    design.pieces = {obstacle("Furniture", false, 0), obstacle("Knocker", false, 0.5f),
                     obstacle("Deadly", true, 0)};
    for (DeathType type : {DeathType::Water, DeathType::Fire, DeathType::Normal}) {
        DeathBoxDesign box;
        // Gives BoxWater, BoxFire and BoxNormal, the names by which the tests below find the
        // boxes.
        box.name = "Box" + EnumName(type);
        box.color = "#5b7cfa";
        box.size = {20, 1, 4};
        box.type = type;
        design.pieces.push_back(box);
    }
    return design;
}

TEST_F(BlockVisualsTest, AHazardTakesItsKindsLookWhateverItsFileSays) {
    // Has to come before Build, which reads the member when called.
    design = std::make_shared<BlockDesign>(HazardDesign());
    GameObject& block = Build();
    // The furniture is the control: it shows that the colour in the design does reach the
    // material, so the two checks below prove that a hazard's style overrides it.
    EXPECT_EQ(LookPart(block, "Furniture", "Box")->material.color, Color::FromHex(0x5b7cfa));
    EXPECT_EQ(LookPart(block, "Knocker", "Box")->material.color, StyleOf(HazardKind::Knocker).body);
    EXPECT_EQ(LookPart(block, "Deadly", "Box")->material.color, StyleOf(HazardKind::Deadly).body);
    // Stripes on what knocks, glowing edges on what kills, neither on furniture.
    EXPECT_FALSE(LookPart(block, "Furniture", "Stripes").has_value());
    EXPECT_FALSE(LookPart(block, "Furniture", "Glow").has_value());
    ASSERT_TRUE(LookPart(block, "Knocker", "Stripes").has_value());
    EXPECT_TRUE(LookPart(block, "Knocker", "Ink").has_value());
    EXPECT_FALSE(LookPart(block, "Knocker", "Glow").has_value());
    const auto glow = LookPart(block, "Deadly", "Glow");
    ASSERT_TRUE(glow.has_value());
    EXPECT_TRUE(glow->material.unlit);
    // The marks lie over the shapes they mark.
    const Bounds body = LookPart(block, "Knocker", "Box")->bounds;
    const Bounds yellow = LookPart(block, "Knocker", "Stripes")->bounds;
    const Bounds ink = LookPart(block, "Knocker", "Ink")->bounds;
    // Stripes and ink are measured together because either of the two may be the one that reaches
    // an end. The box is 6 wide, so their combined extent has to cover at least those 6 units.
    EXPECT_LE(std::min(yellow.min().x, ink.min().x), body.min().x);
    EXPECT_GE(std::max(yellow.max().x, ink.max().x), body.max().x);
}

TEST_F(BlockVisualsTest, WaterAndLavaAreMovingOpaqueSurfacesInTheirOwnColours) {
    design = std::make_shared<BlockDesign>(HazardDesign());
    GameObject& block = Build();
    const auto water = LookPart(block, "BoxWater", "Water");
    ASSERT_TRUE(water.has_value());
    // The surface kind is checked apart from the colour, since a plain material in the right
    // colour would not be the moving surface wanted here.
    EXPECT_EQ(water->material.surface, Material::Surface::Water);
    EXPECT_EQ(water->material.color, StyleOf(HazardKind::Water).body);
    EXPECT_GE(water->material.color.a, 1) << "a see-through pool shows the sky below";
    const auto lava = LookPart(block, "BoxFire", "Lava");
    ASSERT_TRUE(lava.has_value());
    EXPECT_EQ(lava->material.surface, Material::Surface::Lava);
    EXPECT_EQ(lava->material.color, StyleOf(HazardKind::Lava).body);
    ASSERT_TRUE(LookPart(block, "BoxNormal", "Wire").has_value());
    EXPECT_TRUE(LookPart(block, "BoxNormal", "Wire")->material.unlit);
}

TEST_F(BlockVisualsTest, AJewelFlashesAGlintNowAndThenWhenDrawn) {
    // Set before the block is built, so that the jewel is created in a scene that is already being
    // drawn.
    engine.scene().SetDrawn(true);
    GameObject& block = Build();
    GameObject& jewel = block.transform().Find("Jewel")->gameObject();
    const MeshParts* look = jewel.GetComponent<Jewel>()->view->GetComponent<MeshParts>();
    ASSERT_NE(look, nullptr);
    // Both pointers are kept across all the frames below, so the look has to animate its parts in
    // place; rebuilding the list of parts would leave them dangling.
    const MeshParts::Part* glint = look->Find("Glint");
    const MeshParts::Part* gem = look->Find("Gem");
    ASSERT_TRUE(glint && gem);
    // In a glm matrix, column 3 holds the translation and columns 0 to 2 the scaled axes. The loop
    // therefore reads position from column 3, and the glint's scale from the length of column 0.
    const Vector3 glintAt(glint->local[3]);
    // Starts far above any expected scale, as largest starts at 0, so the first frame replaces
    // both.
    float smallest = 1e9f;
    float largest = 0;
    float turned = 0;
    // The 120 frames have to take in both a flash and a gap between flashes, or one of the checks
    // on the extremes fails.
    for (int i = 0; i < 120; ++i) {
        engine.RunFrames(1);
        const float scale = glm::length(Vector3(glint->local[0]));
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
        EXPECT_LT(glm::distance(Vector3(glint->local[3]), glintAt), 1e-6f) << "it stays put";
        // The gem turns about its upright axis only.
        EXPECT_LT(glm::distance(Vector3(gem->local[1]), Vector3(0, 1, 0)), 1e-4f);
        // For a unit axis turned by an angle a this distance is 2 sin(a / 2), so the 0.5 required
        // below means a turn of about 29 degrees at some frame. The maximum is kept because a full
        // turn brings the distance back to 0.
        turned = std::max(turned, glm::distance(Vector3(gem->local[0]), Vector3(1, 0, 0)));
    }
    // The limit is relative to the brightest frame: with a largest scale of 0.4, the smallest has
    // to drop below 0.02.
    EXPECT_LT(smallest, 0.05f * largest) << "it goes out between flashes";
    EXPECT_GT(largest, 0.3f);
    EXPECT_GT(turned, 0.5f) << "the gem turns";
}

TEST(BlockSceneryTest, TheBackgroundStripTakesItsTileLengthFromTheScenery) {
    Engine engine;
    // Woken once its template is set, as the scene's authored objects are.
    GameObject& holder = engine.scene().CreateGameObject("Background");
    holder.SetActive(false);
    auto& generator = holder.AddComponent<BackgroundGenerator>();
    generator.backgroundTemplate = &SceneryTemplate();
    GameObject& target = engine.scene().CreateGameObject("Target");
    generator.SetTargetObject(&target);
    holder.SetActive(true);
    // Read before Generate is called, so the length has to be in place once the holder is active.
    EXPECT_FLOAT_EQ(generator.settings.tileLenght, 60);
    generator.Generate(100);
    // Two tiles of 60 would already span 120, yet three pieces are expected for 100. The second
    // lies one tile length along, at z = 60.
    ASSERT_EQ(generator.spawnedObjects().size(), 3u);
    GameObject& piece = *generator.spawnedObjects()[1].get();
    EXPECT_FLOAT_EQ(piece.transform().position().z, 60);
    EXPECT_FALSE(piece.GetComponentsInChildren<MeshRenderer>().empty());
}

}  // namespace
}  // namespace kivo
