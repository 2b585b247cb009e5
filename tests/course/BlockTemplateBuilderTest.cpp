/*
 * Checks how a block described in JSON becomes an object template, and what a copy of that
 * template holds once it is in a scene. The description goes through CourseCatalogue::Parse, which
 * uses the builder to make the template; the tests then instantiate it and look up the pieces by
 * name. They cover the designs the pieces carry, their colliders and layers, and the spawner a
 * game may supply itself. Rays cast after a few frames confirm that the layers work in the physics
 * as well.
 */
#include "course/BlockTemplateBuilder.h"

#include <gtest/gtest.h>

#include "course/BlockPieces.h"
#include "course/BotSpawner.h"
#include "course/CourseCatalogue.h"
#include "course/CourseFixture.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {
namespace {

// Eight pieces, each of a different type. The swing axis has length 2 on purpose, to show that it
// is normalised, and several pieces leave out their position or other fields to rely on the
// defaults.
constexpr const char* kBlock = R"({"block": {"difficulty": 2}, "template": {
    "size": [20, 6, 40],
    "pieces": [
      {"type": "table", "name": "Table", "position": [0, -0.5, 0], "size": [20, 1, 40]},
      {"type": "obstacle", "name": "Hammer", "position": [0, 9, 5], "rotation": [0, 90, 0],
       "isDeadlyForPlayer": true, "chanceToStopCharacter": 0.5,
       "shapes": [{"kind": "box", "size": [1, 7, 1], "center": [0, -3.5, 0]},
                  {"kind": "capsule", "radius": 1, "height": 3, "center": [0, -8, 0]}],
       "motion": {"kind": "swing", "axis": [0, 0, 2], "angle": 60, "period": 2, "phase": 0.5}},
      {"type": "sponge", "name": "Sponge", "size": [2, 2, 2], "shouldPlayEffectOnExit": true},
      {"type": "jewel", "name": "Jewel", "position": [1, 1, 1]},
      {"type": "checkpoint", "name": "Checkpoint", "size": [20, 4, 1], "safeDistance": 6},
      {"type": "deathBox", "name": "Lava", "size": [20, 1, 40], "deathType": "Fire"},
      {"type": "finishingTable", "name": "Finish", "size": [20, 6, 2]},
      {"type": "botSpawner", "name": "Spawner", "position": [0, 0, -10], "shouldPlaceCharacter": true,
       "chanceToSpawnBotOnEachPosition": 0.75, "spawnPoints": [[-3, 0, 0], [3, 0, 1]]}]}})";

// A catalogue that holds kBlock as "hammer", its templates made by `builder`.
std::shared_ptr<const CourseCatalogue> HammerCatalogue(
    const BlockTemplateBuilder& builder = BlockTemplateBuilder()) {
    CourseCatalogue::Files files = testing::FixtureFiles(testing::CatalogueJson({{"hard_a"}}));
    // The file's name gives the block its name: "blocks/hammer.json" is found as "hammer".
    files["blocks/hammer.json"] = kBlock;
    return CourseCatalogue::Parse(files, builder);
}

TEST(BlockTemplateBuilderTest, BuildsOneNamedChildPerPiece) {
    auto catalogue = HammerCatalogue();
    Engine engine;
    GameObject& copy =
        engine.scene().Instantiate(*catalogue->FindBlock("hammer")->block.blockTemplate);

    EXPECT_EQ(copy.name, "hammer");
    ASSERT_NE(copy.GetComponent<BlockRoot>(), nullptr);
    EXPECT_EQ(copy.GetComponent<BlockRoot>()->size, Vector3(20, 6, 40));
    // One child for each of the eight pieces; the spawner's points hang below the spawner and are
    // not counted here.
    EXPECT_EQ(copy.transform().childCount(), 8);

    Transform* table = copy.transform().Find("Table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->gameObject().layer(), BlockTemplateBuilder::TABLE_LAYER);
    EXPECT_EQ(table->gameObject().GetComponent<TablePiece>()->design.size, Vector3(20, 1, 40));

    Transform* hammer = copy.transform().Find("Hammer");
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->gameObject().layer(), BlockTemplateBuilder::OBSTACLE_LAYER);
    EXPECT_EQ(hammer->localPosition(), Vector3(0, 9, 5));
    // A quarter turn about the vertical axis takes forward from z to x, which shows that the
    // rotation is read in degrees.
    EXPECT_NEAR(hammer->forward().x, 1, 1e-5);
    const ObstacleDesign& obstacle = hammer->gameObject().GetComponent<ObstaclePiece>()->design;
    EXPECT_TRUE(obstacle.isDeadlyForPlayer);
    // The JSON does not mention this field, so an obstacle blocks movement unless told otherwise.
    EXPECT_TRUE(obstacle.blocksMovement);
    EXPECT_FLOAT_EQ(obstacle.chanceToStopCharacter, 0.5f);
    ASSERT_EQ(obstacle.shapes.size(), 2u);
    EXPECT_EQ(obstacle.shapes[1].kind, ShapeKind::Capsule);
    EXPECT_EQ(obstacle.motion.kind, MotionKind::Swing);
    EXPECT_EQ(obstacle.motion.axis, Vector3(0, 0, 1));  // normalised
    EXPECT_FLOAT_EQ(obstacle.motion.phase, 0.5f);

    EXPECT_TRUE(copy.transform()
                    .Find("Sponge")
                    ->gameObject()
                    .GetComponent<SpongePiece>()
                    ->design.shouldPlayEffectOnExit);
    EXPECT_NE(copy.transform().Find("Jewel")->gameObject().GetComponent<JewelPiece>(), nullptr);
    EXPECT_FLOAT_EQ(copy.transform()
                        .Find("Checkpoint")
                        ->gameObject()
                        .GetComponent<CheckpointPiece>()
                        ->design.safeDistance,
                    6);
    EXPECT_EQ(
        copy.transform().Find("Lava")->gameObject().GetComponent<DeathBoxPiece>()->design.type,
        DeathType::Fire);
    EXPECT_NE(copy.transform().Find("Finish")->gameObject().GetComponent<FinishingTablePiece>(),
              nullptr);

    BotSpawner* spawner = copy.GetComponentInChildren<BotSpawner>();
    ASSERT_NE(spawner, nullptr);
    // A copy's spawner comes switched off, so placing a block does not start it; other code has to
    // enable it.
    EXPECT_FALSE(spawner->enabled());
    EXPECT_TRUE(spawner->shouldPlaceCharacter);
    EXPECT_FLOAT_EQ(spawner->chanceToSpawnBotOnEachPosition, 0.75f);
    ASSERT_EQ(spawner->spawnPoints.size(), 2u);
    // The names count from 1, so the point at index 1 is the second.
    EXPECT_EQ(spawner->spawnPoints[1]->gameObject().name, "SpawnPoint2");
    // The points are given relative to the spawner: (0, 0, -10) + (3, 0, 1) = (3, 0, -9). The copy
    // stands at the origin, so this is also the world position.
    EXPECT_EQ(spawner->spawnPoints[1]->position(), Vector3(3, 0, -9));
}

TEST(BlockTemplateBuilderTest, PiecesCarryTheirColliders) {
    auto catalogue = HammerCatalogue();
    Engine engine;
    GameObject& copy =
        engine.scene().Instantiate(*catalogue->FindBlock("hammer")->block.blockTemplate);

    BoxCollider* root = copy.GetComponent<BoxCollider>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->size(), Vector3(20, 6, 40));
    // This collider spans the whole block. It is disabled, so it gives the block's extent without
    // getting in the way of the pieces inside it.
    EXPECT_FALSE(root->enabled());

    // Takes a path as well as a plain name, as "Jewel/View" below needs.
    auto box = [&](const char* name) {
        return copy.transform().Find(name)->gameObject().GetComponent<BoxCollider>();
    };
    EXPECT_EQ(box("Table")->size(), Vector3(20, 1, 40));
    EXPECT_FALSE(box("Table")->isTrigger());
    // A jewel's volume sits on its view, which is hidden when it is collected.
    for (const char* trigger : {"Sponge", "Jewel/View", "Checkpoint", "Lava", "Finish"}) {
        ASSERT_NE(box(trigger), nullptr) << trigger;
        EXPECT_TRUE(box(trigger)->isTrigger()) << trigger;
    }
    EXPECT_EQ(box("Jewel/View")->size(), Vector3(1, 1, 1));

    GameObject& hammer = copy.transform().Find("Hammer")->gameObject();
    // A shape's centre is kept in the piece's own space, so the hammer's position and rotation do
    // not show in it.
    EXPECT_EQ(hammer.GetComponent<BoxCollider>()->center(), Vector3(0, -3.5f, 0));
    ASSERT_NE(hammer.GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_FLOAT_EQ(hammer.GetComponent<CapsuleCollider>()->height(), 3);
    ASSERT_NE(hammer.GetComponent<Rigidbody>(), nullptr);  // it swings
    // The motion drives the body, not the forces on it, hence kinematic. The table has no motion
    // and gets no body.
    EXPECT_TRUE(hammer.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(copy.transform().Find("Table")->gameObject().GetComponent<Rigidbody>(), nullptr);

    // After a step the table stops a ray on the course surface's layer at its top.
    copy.transform().SetPosition({0, 0, 100});
    // Lets the physics take up the new place of the block before rays are cast; without it they
    // could meet the colliders where they were.
    engine.RunFrames(2);
    RaycastHit hit;
    // The block now lies at z 100, so its table reaches from z 80 to 120 and the ray at z 90 comes
    // down on it. The top is at y -0.5 + 0.5 = 0.
    ASSERT_TRUE(
        Physics::Raycast({0, 5, 90}, {0, -1, 0}, 20, 1 << BlockTemplateBuilder::TABLE_LAYER, &hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-4);
    EXPECT_EQ(hit.gameObject()->name, "Table");
    // The hammer's head hangs on the obstacle layer above the table.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 80}, {0, 0, 1}, 40,
                                 1 << BlockTemplateBuilder::OBSTACLE_LAYER, &hit));
    // At rest the capsule's centre is at y 9 - 8 = 1 and its height of 3 spans y -0.5 to 2.5, so
    // the ray along z at y 0.5 runs through it. The table is on another layer and is left out by
    // the mask.
    EXPECT_EQ(hit.gameObject()->name, "Hammer");
}

TEST(BlockTemplateBuilderTest, GroundThatRunnersStandOnLiesOnTheTableLayer) {
    CourseCatalogue::Files files = testing::FixtureFiles(testing::CatalogueJson({{"hard_a"}}));
    // Two obstacles that differ in "ground": the disc sets it and must land on the table layer,
    // while the post leaves it out and stays on the obstacle layer.
    files["blocks/disc.json"] = R"({"block": {"difficulty": 1}, "template": {
        "size": [20, 6, 40],
        "pieces": [
          {"type": "obstacle", "name": "Disc", "blocksMovement": false, "ground": true,
           "shapes": [{"kind": "cylinder", "radius": 5, "height": 1, "center": [0, -0.5, 0]}],
           "motion": {"kind": "rotate", "axis": [0, 1, 0], "speed": 30}},
          {"type": "obstacle", "name": "Post",
           "shapes": [{"kind": "box", "size": [1, 5, 1], "center": [8, 2.5, 0]}]}]}})";
    auto catalogue = CourseCatalogue::Parse(files);
    EXPECT_TRUE(std::get<ObstacleDesign>(catalogue->FindDesign("disc")->pieces[0]).ground);
    Engine engine;
    GameObject& copy = engine.scene().Instantiate(
        *catalogue->FindBlock("disc")->block.blockTemplate, {0, 0, 50}, math::Identity());
    GameObject& disc = copy.transform().Find("Disc")->gameObject();
    EXPECT_EQ(disc.layer(), BlockTemplateBuilder::TABLE_LAYER);
    // The cylinder is made up of box slices on child objects. A layer belongs to a single object,
    // so setting it on the disc alone would leave the slices, which are what rays hit, on the
    // wrong one.
    for (Transform* child : disc.transform().children()) {
        if (child->gameObject().GetComponent<BoxCollider>()) {
            EXPECT_EQ(child->gameObject().layer(), BlockTemplateBuilder::TABLE_LAYER);
        }
    }
    EXPECT_EQ(copy.transform().Find("Post")->gameObject().layer(),
              BlockTemplateBuilder::OBSTACLE_LAYER);

    // The bots' ground probe finds the disc; their obstacle probe does not.
    engine.RunFrames(2);
    RaycastHit hit;
    // Falling one unit for each unit forward, the ray reaches y 0 at z 47. The disc is centred at
    // z 50 with radius 5, so that point is on its top, at y -0.5 + 0.5 = 0.
    ASSERT_TRUE(
        Physics::Raycast({0, 4, 43}, {0, -1, 1}, 20, 1 << BlockTemplateBuilder::TABLE_LAYER, &hit));
    EXPECT_EQ(hit.collider->transform().parent(), &disc.transform()) << "one of its slices";
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    // This ray goes from z 40 to 60 at y -0.2, straight through the disc, which fills y -1 to 0.
    // Only the layer keeps it from hitting, as the post stands aside at x 8.
    EXPECT_FALSE(Physics::Raycast({0, -0.2f, 40}, {0, 0, 1}, 20,
                                  1 << BlockTemplateBuilder::OBSTACLE_LAYER, &hit))
        << hit.gameObject()->name << " layer " << hit.gameObject()->layer();
}

// Adds nothing to BotSpawner; its type alone shows which factory made the component.
struct CustomSpawner : BotSpawner {};

TEST(BlockTemplateBuilderTest, GameSuppliesItsOwnSpawner) {
    BlockTemplateBuilder builder;
    // The factory only has to add a component to the given object and return it. The builder still
    // fills in the spawn points and switches it off, as the checks below show.
    builder.botSpawnerFactory = [](GameObject& o) -> BotSpawner& {
        return o.AddComponent<CustomSpawner>();
    };
    auto catalogue = HammerCatalogue(builder);
    Engine engine;
    GameObject& copy =
        engine.scene().Instantiate(*catalogue->FindBlock("hammer")->block.blockTemplate);
    auto* spawner = copy.GetComponentInChildren<CustomSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_FALSE(spawner->enabled());
    EXPECT_EQ(spawner->spawnPoints.size(), 2u);
}

}  // namespace
}  // namespace kivo
