#include "course/BlockVisuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "course/BackgroundGenerator.h"
#include "course/BlockTemplateBuilder.h"
#include "course/HazardStyle.h"
#include "course/Jewel.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace kivo {
namespace {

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
    GameObject& Build() { return engine.scene().Instantiate(builder.Build(design)); }
    std::shared_ptr<const BlockDesign> design = std::make_shared<BlockDesign>(Design());
};

int Renderers(GameObject& piece) {
    Transform* look = piece.transform().Find("Look");
    return look
               ? static_cast<int>(look->gameObject().GetComponentsInChildren<MeshRenderer>().size())
               : 0;
}

TEST_F(BlockVisualsTest, EveryVisiblePieceCarriesALookOfMeshes) {
    GameObject& block = Build();
    for (const char* name :
         {"Table", "Bar", "Sponge", "Checkpoint", "Finish", "Death0", "Death2", "Death3"}) {
        Transform* piece = block.transform().Find(name);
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
        for (MeshRenderer* r :
             block.transform().Find(name)->gameObject().GetComponentsInChildren<MeshRenderer>()) {
            EXPECT_FALSE(r->hideNearCamera) << name << "/" << r->gameObject().name;
        }
    }
    GameObject& look = block.transform().Find("Table")->Find("Look")->gameObject();
    for (MeshRenderer* r : look.GetComponentsInChildren<MeshRenderer>()) {
        EXPECT_EQ(r->castShadows, r->gameObject().name == "Rim") << r->gameObject().name;
    }
    for (const char* name : {"Bar", "Sponge", "Jewel", "Checkpoint", "Death2"}) {
        const auto parts =
            block.transform().Find(name)->gameObject().GetComponentsInChildren<MeshRenderer>();
        ASSERT_FALSE(parts.empty()) << name;
        for (MeshRenderer* r : parts) {
            EXPECT_TRUE(r->hideNearCamera) << name << "/" << r->gameObject().name;
        }
    }
    const auto bar =
        block.transform().Find("Bar")->gameObject().GetComponentsInChildren<MeshRenderer>();
    EXPECT_TRUE(
        std::all_of(bar.begin(), bar.end(), [](const MeshRenderer* r) { return r->castShadows; }));
}

TEST_F(BlockVisualsTest, MeshesAreSizedFromThePieceData) {
    GameObject& block = Build();
    GameObject& table = block.transform().Find("Table")->gameObject();
    Bounds body = table.transform()
                      .Find("Look")
                      ->Find("Body")
                      ->gameObject()
                      .GetComponent<MeshRenderer>()
                      ->bounds();
    EXPECT_NEAR(body.size().x, 20, 1e-3);
    EXPECT_NEAR(body.size().z, 40, 1e-3);
    EXPECT_NEAR(body.center.y, -0.5f, 1e-3);
    // One mesh per obstacle shape, at least; the bar's box spans its 8 units.
    GameObject& bar = block.transform().Find("Bar")->gameObject();
    Bounds box = bar.transform()
                     .Find("Look")
                     ->Find("Box")
                     ->gameObject()
                     .GetComponent<MeshRenderer>()
                     ->bounds();
    EXPECT_NEAR(box.size().x, 8, 1e-3);
}

TEST_F(BlockVisualsTest, AMovingObstacleCarriesItsLook) {
    GameObject& block = Build();
    GameObject& bar = block.transform().Find("Bar")->gameObject();
    MeshRenderer* box =
        bar.transform().Find("Look")->Find("Box")->gameObject().GetComponent<MeshRenderer>();
    bar.transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_NEAR(box->bounds().size().z, 8, 1e-3);
    EXPECT_NEAR(box->bounds().size().x, 0.5f, 1e-3);
}

TEST_F(BlockVisualsTest, TheGemGoesWithTheJewelsView) {
    GameObject& block = Build();
    GameObject& jewel = block.transform().Find("Jewel")->gameObject();
    GameObject* view = jewel.GetComponent<Jewel>()->view.get();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(Renderers(*view), 0);
    view->SetActive(false);
    EXPECT_TRUE(jewel.GetComponentsInChildren<MeshRenderer>().empty());
}

TEST_F(BlockVisualsTest, NeighbouringBlocksTakeDifferentTableTints) {
    auto tint = [](GameObject& block) {
        return block.transform()
            .Find("Table")
            ->Find("Look")
            ->Find("Top")
            ->gameObject()
            .GetComponent<MeshRenderer>()
            ->material.color;
    };
    GameObject& first = Build();
    GameObject& second = Build();
    EXPECT_NE(tint(first), tint(second));
}

// A hazard of each kind, each given a colour in its file, and furniture in the same colour.
BlockDesign HazardDesign() {
    BlockDesign design;
    design.id = "hazards";
    design.size = {20, 6, 40};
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
        box.name = "Box" + EnumName(type);
        box.color = "#5b7cfa";
        box.size = {20, 1, 4};
        box.type = type;
        design.pieces.push_back(box);
    }
    return design;
}

MeshRenderer* LookPart(GameObject& block, const char* piece, const char* part) {
    Transform* look = block.transform().Find(piece)->Find("Look");
    Transform* found = look ? look->Find(part) : nullptr;
    return found ? found->gameObject().GetComponent<MeshRenderer>() : nullptr;
}

TEST_F(BlockVisualsTest, AHazardTakesItsKindsLookWhateverItsFileSays) {
    design = std::make_shared<BlockDesign>(HazardDesign());
    GameObject& block = Build();
    EXPECT_EQ(LookPart(block, "Furniture", "Box")->material.color, Color::FromHex(0x5b7cfa));
    EXPECT_EQ(LookPart(block, "Knocker", "Box")->material.color, StyleOf(HazardKind::Knocker).body);
    EXPECT_EQ(LookPart(block, "Deadly", "Box")->material.color, StyleOf(HazardKind::Deadly).body);
    // Stripes on what knocks, glowing edges on what kills, neither on furniture.
    EXPECT_EQ(LookPart(block, "Furniture", "Stripes"), nullptr);
    EXPECT_EQ(LookPart(block, "Furniture", "Glow"), nullptr);
    ASSERT_NE(LookPart(block, "Knocker", "Stripes"), nullptr);
    EXPECT_NE(LookPart(block, "Knocker", "Ink"), nullptr);
    EXPECT_EQ(LookPart(block, "Knocker", "Glow"), nullptr);
    MeshRenderer* glow = LookPart(block, "Deadly", "Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->material.unlit);
    // The marks lie over the shapes they mark.
    const Bounds body = LookPart(block, "Knocker", "Box")->bounds();
    const Bounds yellow = LookPart(block, "Knocker", "Stripes")->bounds();
    const Bounds ink = LookPart(block, "Knocker", "Ink")->bounds();
    EXPECT_LE(std::min(yellow.min().x, ink.min().x), body.min().x);
    EXPECT_GE(std::max(yellow.max().x, ink.max().x), body.max().x);
}

TEST_F(BlockVisualsTest, WaterAndLavaAreMovingOpaqueSurfacesInTheirOwnColours) {
    design = std::make_shared<BlockDesign>(HazardDesign());
    GameObject& block = Build();
    MeshRenderer* water = LookPart(block, "BoxWater", "Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->material.surface, Material::Surface::Water);
    EXPECT_EQ(water->material.color, StyleOf(HazardKind::Water).body);
    EXPECT_GE(water->material.color.a, 1) << "a see-through pool shows the sky below";
    MeshRenderer* lava = LookPart(block, "BoxFire", "Lava");
    ASSERT_NE(lava, nullptr);
    EXPECT_EQ(lava->material.surface, Material::Surface::Lava);
    EXPECT_EQ(lava->material.color, StyleOf(HazardKind::Lava).body);
    ASSERT_NE(LookPart(block, "BoxNormal", "Wire"), nullptr);
    EXPECT_TRUE(LookPart(block, "BoxNormal", "Wire")->material.unlit);
}

TEST_F(BlockVisualsTest, AJewelFlashesAGlintNowAndThenWhenDrawn) {
    engine.scene().SetDrawn(true);
    GameObject& block = Build();
    GameObject& jewel = block.transform().Find("Jewel")->gameObject();
    Transform* glint = jewel.GetComponent<Jewel>()->view->transform().Find("Glint");
    ASSERT_NE(glint, nullptr);
    float smallest = 1e9f;
    float largest = 0;
    for (int i = 0; i < 120; ++i) {
        engine.RunFrames(1);
        smallest = std::min(smallest, glint->localScale().x);
        largest = std::max(largest, glint->localScale().x);
    }
    EXPECT_LT(smallest, 0.05f * largest) << "it goes out between flashes";
    EXPECT_GT(largest, 0.3f);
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
    EXPECT_FLOAT_EQ(generator.settings.tileLenght, 60);
    generator.Generate(100);
    ASSERT_EQ(generator.spawnedObjects().size(), 3u);
    GameObject& piece = *generator.spawnedObjects()[1].get();
    EXPECT_FLOAT_EQ(piece.transform().position().z, 60);
    EXPECT_FALSE(piece.GetComponentsInChildren<MeshRenderer>().empty());
}

}  // namespace
}  // namespace kivo
