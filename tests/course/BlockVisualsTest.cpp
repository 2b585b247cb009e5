#include "course/BlockVisuals.h"

#include <gtest/gtest.h>

#include "course/BackgroundGenerator.h"
#include "course/BlockTemplateBuilder.h"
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
