/*
 * Tests the scenery of a course: a strip of background pieces, roadside objects, a patch of ground
 * tiles and the backdrop texture. The generator and tile tests share one pattern: a Make helper
 * builds the component and the transform it follows, the test generates or runs frames, and the
 * resulting positions are compared with worked-out lists. Several tests also compare object
 * pointers or pool counts, because copies must be reused rather than created anew. Templates are
 * passed by address, so they have to stay alive while the component built from them is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "course/Background.h"
#include "course/BackgroundGenerator.h"
#include "course/EnviornmentGenerator.h"
#include "course/Obstacle.h"
#include "course/TileController.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Animator.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/ImmediateGui.h"

namespace kivo {
namespace {

// A piece of scenery; with `length` its root carries a box collider that long.
ObjectTemplate Piece(std::string name, float length = 0) {
    return {std::move(name), [length](GameObject& root) {
                // Captures the length by value, since the function is run after Piece has
                // returned. With the default of 0 the root gets no collider at all, which suits
                // kinds whose spacing is given in their own data.
                if (length > 0) {
                    root.AddComponent<BoxCollider>().SetSize({10, 1, length});
                }
            }};
}

// --- BackgroundGenerator -----------------------------------------------------

class BackgroundGeneratorTest : public ::testing::Test {
  protected:
    // The generator gets its template and target here but lays no pieces; a test calls Generate
    // itself. The caller's piece is stored by address, so it must be a named object and not a
    // temporary.
    BackgroundGenerator& Make(const ObjectTemplate& piece, Vector3 targetAt = {0, 0, 0}) {
        Scene::ConstructionScope scope(scene);
        GameObject& target = scene.CreateGameObject("Target");
        target.transform().SetPosition(targetAt);
        auto& generator = scene.CreateGameObject("GameManager").AddComponent<BackgroundGenerator>();
        generator.backgroundTemplate = &piece;
        generator.SetTargetObject(&target);
        return generator;
    }
    // Keeps the order of spawnedObjects, so index k here and index k there mean the same piece.
    static std::vector<float> Zs(const BackgroundGenerator& g) {
        std::vector<float> zs;
        for (const auto& piece : g.spawnedObjects()) {
            zs.push_back(piece->transform().position().z);
        }
        return zs;
    }

    Engine engine;
    // Has to stay below engine: members are initialised in declaration order and this reference is
    // taken from it.
    Scene& scene = engine.scene();
};

TEST_F(BackgroundGeneratorTest, PieceLengthComesFromTheTemplatesBoxCollider) {
    ObjectTemplate piece = Piece("Background", 20.7f);
    EXPECT_FLOAT_EQ(Make(piece).settings.tileLenght, 20.7f);
}

// The expected counts fit the level length divided by the whole tile length, rounded up, plus one.
// A level of 30 with tiles of 20 gives 2 + 1 = 3 pieces, and a level of 0 still gets one. With
// 20.7 and 80, 80 / 20 = 4 leads to 5 pieces, the last at 4 * 20.7 = 82.8.
TEST_F(BackgroundGeneratorTest, StripCoversTheCourseFromTheTarget) {
    struct Case {
        float tileLength;
        float levelLength;
        std::vector<float> zs;  // relative to the target
    };
    const Case cases[] = {
        {20, 100, {0, 20, 40, 60, 80, 100}},
        {20, 0, {0}},
        {20, 30, {0, 20, 40}},
        // The count divides by the whole part while the pieces keep their real spacing.
        {20.7f, 100, {0, 20.7f, 41.4f, 62.1f, 82.8f, 103.5f}},
        {20.7f, 80, {0, 20.7f, 41.4f, 62.1f, 82.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tileLength << " " << c.levelLength);
        ObjectTemplate piece = Piece("Background", c.tileLength);
        BackgroundGenerator& g = Make(piece, {3, -1, 50});
        g.Generate(c.levelLength);
        std::vector<float> zs = Zs(g);
        ASSERT_EQ(zs.size(), c.zs.size());
        for (size_t k = 0; k < zs.size(); ++k) {
            // The z values come from float arithmetic on lengths such as 20.7, hence the
            // tolerance; x and y are the target's own and must match exactly.
            EXPECT_NEAR(zs[k], 50 + c.zs[k], 1e-3f);
            EXPECT_EQ(g.spawnedObjects()[k]->transform().position().x, 3);
            EXPECT_EQ(g.spawnedObjects()[k]->transform().position().y, -1);
        }
    }
}

// The first strip has 100 / 20 + 1 = 6 pieces and the second 40 / 20 + 1 = 3. All three must come
// from the first six, which leaves the other three inactive but still in the scene.
TEST_F(BackgroundGeneratorTest, SecondStripReusesThePiecesOfTheFirst) {
    ObjectTemplate piece = Piece("Background", 20);
    BackgroundGenerator& g = Make(piece);
    g.Generate(100);
    std::set<GameObject*> first;
    for (const auto& p : g.spawnedObjects()) {
        first.insert(p.get());
    }
    // Counted after the first strip, so an equal count later shows that the second one created no
    // objects.
    const size_t objects = scene.objectCount();
    g.Generate(40);
    EXPECT_EQ(scene.objectCount(), objects);
    ASSERT_EQ(g.spawnedObjects().size(), 3u);
    for (const auto& p : g.spawnedObjects()) {
        EXPECT_TRUE(first.count(p.get()));
        EXPECT_TRUE(p->activeSelf());
    }
    int hidden = 0;
    for (GameObject* p : first) {
        hidden += p->activeSelf() ? 0 : 1;
    }
    EXPECT_EQ(hidden, 3);
}

// --- EnviornmentGenerator ----------------------------------------------------

class EnviornmentGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes the kinds and side shifts drawn the same on each run; the test that
        // wants more than one distinct shift depends on such draws.
        Random::InitState(7);
        scene.SetDrawn(true);
    }

    // Each kind is given as template, distance to the next object and sideways limit, so {&tree,
    // 2, 3} means the next object is 2 further on and shifted by at most 3. The target and
    // generator members are overwritten, so after a second call they refer to the newest pair.
    EnviornmentGenerator& Make(std::vector<GenerationData> kinds, Vector3 offset = {0, 0, 10}) {
        Scene::ConstructionScope scope(scene);
        target = &scene.CreateGameObject("Target");
        generator = &scene.CreateGameObject("Scenery").AddComponent<EnviornmentGenerator>();
        generator->generationData = std::move(kinds);
        generator->startGenerationOffset = offset;
        generator->SetTargetTransform(&target->transform());
        return *generator;
    }
    // Follows the order of spawnedObstacles, oldest first and newest last, which the exact list
    // comparisons below rely on.
    std::vector<float> Zs() const {
        std::vector<float> zs;
        for (const auto& e : generator->spawnedObstacles()) {
            zs.push_back(e.GetPosition().z);
        }
        return zs;
    }

    Engine engine;
    Scene& scene = engine.scene();
    GameObject* target = nullptr;
    EnviornmentGenerator* generator = nullptr;
    ObjectTemplate tree = Piece("Tree");
    ObjectTemplate rock = Piece("Rock");
};

// The gap behind an object belongs to that object's kind, not to the one that follows: after a
// tree the next stands 10 further on, after a rock 4, whichever kind comes next. The first stands
// at the start offset, z = 10.
TEST_F(EnviornmentGeneratorTest, FiveObjectsAheadSpacedByThePreviousKind) {
    Make({{&tree, 10, 0}, {&rock, 4, 0}});
    engine.RunFrames(1);
    const auto& spawned = generator->spawnedObstacles();
    ASSERT_EQ(spawned.size(), 5u);
    EXPECT_FLOAT_EQ(spawned[0].GetPosition().z, 10);
    for (size_t k = 1; k < spawned.size(); ++k) {
        EXPECT_FLOAT_EQ(spawned[k].GetPosition().z - spawned[k - 1].GetPosition().z,
                        spawned[k - 1].generationData.requiredDistanceToNext);
        EXPECT_EQ(spawned[k].spawnedObject->name, spawned[k].generationData.spawnableObject->name);
    }
    // The current kind is that of the newest object, which sets the gap to the next one.
    EXPECT_EQ(generator->currentGenerationData(), spawned.back().generationData);
}

// Turning the target makes the course run along x, so sideways shifts show up in z and each step
// ahead adds 2 to x. Shifts add up from object to object: if the first stands at (0, 0, 11), its
// shift is 1 and the next is measured from (2, 0, 11). Measuring from a fixed line would let valid
// shifts exceed 3.
TEST_F(EnviornmentGeneratorTest, SideOffsetStaysWithinTheKindsLimitAlongTheTargetsRight) {
    Make({{&tree, 2, 3}});
    target->transform().SetEulerAngles({0, 90, 0});  // forward +x, right -z
    engine.RunFrames(1);
    // Each object is shifted sideways from where the previous one points to
    // (the start offset is in world axes).
    Vector3 base{0, 0, 10};
    std::set<float> shifts;
    for (const auto& e : generator->spawnedObstacles()) {
        Vector3 shift = e.GetPosition() - base;
        EXPECT_NEAR(shift.x, 0, 1e-4f);
        EXPECT_NEAR(shift.y, 0, 1e-4f);
        EXPECT_LE(std::abs(shift.z), 3 + 1e-4f);
        shifts.insert(shift.z);
        base = e.GetPosition() + Vector3{2, 0, 0};
    }
    // Guards against the limit check passing just because each shift is 0.
    EXPECT_GT(shifts.size(), 1u);
}

// The limit itself still counts as allowed: the first object, at z 0, stays when the target is
// exactly 40 past it and goes at 40.01. The second, at z 5, is then only 35.01 behind and stays.
// The replacement stands 5 beyond the last, at 20 + 5 = 25.
TEST_F(EnviornmentGeneratorTest, ObjectIsRecycledOnlyBeyondTheAllowedDistance) {
    struct Case {
        float behind;
        bool recycled;
    };
    for (Case c : {Case{40, false}, Case{40.01f, true}}) {
        SCOPED_TRACE(c.behind);
        // Clears the objects of the previous case; Make then points target and generator at new
        // ones before they are used again.
        engine.scene().Unload();
        Make({{&tree, 5, 0}}, {0, 0, 0});
        engine.RunFrames(1);  // objects at z 0, 5, 10, 15, 20
        // Remembered before the target moves, because recycling takes this copy off the front of
        // the list.
        GameObject* first = generator->spawnedObstacles().front().spawnedObject.get();
        target->transform().SetPosition({0, 0, c.behind});
        engine.RunFrames(2);
        std::vector<float> zs = Zs();
        ASSERT_EQ(zs.size(), 5u);
        if (c.recycled) {
            EXPECT_EQ(zs, (std::vector<float>{5, 10, 15, 20, 25}));
            // The freed copy comes back as the new one beyond the last.
            EXPECT_EQ(generator->spawnedObstacles().back().spawnedObject.get(), first);
            // The pool is looked up by an equal GenerationData value, not by the entry passed to
            // Make. Still 5 in use means the freed copy was handed back before being placed again.
            EXPECT_EQ(generator->PoolFor({&tree, 5, 0})->SpawnedCount(), 5);
        } else {
            EXPECT_EQ(zs, (std::vector<float>{0, 5, 10, 15, 20}));
        }
    }
}

TEST_F(EnviornmentGeneratorTest, AllFallingBehindAtOnceAreReplacedInOnePass) {
    Make({{&tree, 5, 0}}, {0, 0, 0});
    engine.RunFrames(1);
    target->transform().SetPosition({0, 0, 100});
    // Runs one fixed update directly instead of a frame, so the list below is the result of a
    // single pass.
    engine.scene().RunFixedUpdate();
    // Each replacement goes beyond the newest object.
    EXPECT_EQ(Zs(), (std::vector<float>{20, 25, 30, 35, 40}));
}

// The template leaves its Animator disabled, so finding it enabled proves that placing the object
// switched it on. It sits on a child beside the Obstacle, which is why the lookup goes through the
// children.
TEST_F(EnviornmentGeneratorTest, AnimatedObstaclesAreSwitchedOnWhenPlaced) {
    ObjectTemplate gate{"Gate", [](GameObject& root) {
                            GameObject& arm = root.CreateChild("Arm");
                            arm.AddComponent<Obstacle>();
                            arm.AddComponent<Animator>().SetEnabled(false);
                        }};
    Make({{&gate, 5, 0}});
    engine.RunFrames(1);
    for (const auto& e : generator->spawnedObstacles()) {
        EXPECT_TRUE(e.spawnedObject->GetComponentInChildren<Animator>()->enabled());
    }
}

// Both entries are equal in every field. The generator must report this and spawn nothing, rather
// than carry on with one of them.
TEST_F(EnviornmentGeneratorTest, RepeatedKindStopsTheStart) {
    LogCapture log;
    Make({{&tree, 5, 0}, {&tree, 5, 0}});
    engine.RunFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Generation data repeated for Tree"));
    EXPECT_TRUE(generator->spawnedObstacles().empty());
}

// --- TileController ----------------------------------------------------------

class TileControllerTest : public ::testing::Test {
  protected:
    // Everything a case may want to break is a parameter, and the defaults form a valid setup. The
    // patch is built once a frame has run, so tests may still change the controller after this
    // call.
    TileController& Make(Vector2 size, Vector3 centerAt, int xRadius = 2, int radius = 2,
                         bool withTemplate = true, bool withCenter = true) {
        scene.SetDrawn(true);
        Scene::ConstructionScope scope(scene);
        center = &scene.CreateGameObject("Center");
        center->transform().SetPosition(centerAt);
        controller = &scene.CreateGameObject("Ground").AddComponent<TileController>();
        controller->tileTemplate = withTemplate ? &tile : nullptr;
        controller->tileSize = size;
        controller->xRadius = xRadius;
        controller->radius = radius;
        controller->SetCenterTransform(withCenter ? &center->transform() : nullptr);
        return *controller;
    }
    // (row, column) of every tile of the patch, sorted.
    std::vector<std::pair<int, int>> Cells() const {
        std::vector<std::pair<int, int>> cells;
        for (const auto& t : controller->tiles()) {
            auto cell = controller->CellOf(t->transform().position());
            cells.emplace_back(cell.row, cell.column);
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    // Both ends of each range are included, and the cells come out already sorted, ready to be
    // compared with Cells.
    static std::vector<std::pair<int, int>> Grid(int r0, int r1, int c0, int c1) {
        std::vector<std::pair<int, int>> cells;
        for (int i = r0; i <= r1; ++i) {
            for (int j = c0; j <= c1; ++j) {
                cells.emplace_back(i, j);
            }
        }
        return cells;
    }

    Engine engine;
    Scene& scene = engine.scene();
    ObjectTemplate tile = Piece("Tile");
    GameObject* center = nullptr;
    TileController* controller = nullptr;
};

// Rows follow x and columns follow z. The centre's cell is its position divided by the tile size,
// rounded down, and the patch runs from cell - radius to cell + radius - 1. In the second case x =
// -15 / 10 gives row -2, so rows -3 to -2 with xRadius 1; z = 45 / 20 gives column 2, so columns
// -1 to 4 with radius 3. Rounding toward zero would put negative positions in the wrong row.
TEST_F(TileControllerTest, PatchSurroundsTheCentresCell) {
    struct Case {
        Vector2 size;
        Vector3 center;
        int xRadius, radius;
        std::vector<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {{10, 10}, {5, 0, 5}, 2, 2, Grid(-2, 1, -2, 1)},
        {{10, 20}, {-15, 3, 45}, 1, 3, Grid(-3, -2, -1, 4)},
        {{2.5f, 0.1f}, {7.6f, 0, 0.35f}, 2, 2, Grid(1, 4, 1, 4)},
        {{2.7f, 1.3f}, {-100, 0, 1000}, 2, 2, Grid(-40, -37, 767, 770)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.center.x << " " << c.center.z);
        scene.Unload();
        Make(c.size, c.center, c.xRadius, c.radius);
        engine.RunFrames(1);
        EXPECT_EQ(Cells(), c.cells);
        for (const auto& t : controller->tiles()) {
            // Going from position to cell and back must give exactly the same position. Sizes such
            // as 2.7 and 0.1 have no exact float value, so a rounding slip here could assign a
            // tile to a neighbouring cell.
            EXPECT_EQ(t->transform().position(),
                      controller->PositionOf(controller->CellOf(t->transform().position())));
        }
    }
}

// Uses fractional sizes far from the origin, where a rounding error could make a tile look as if
// it had left the patch. The pointers are compared in order, so even swapping tiles would fail.
// Two radii of 2 give 4 * 4 = 16 tiles.
TEST_F(TileControllerTest, StandingStillKeepsEveryTile) {
    Make({2.7f, 1.3f}, {-100, 0, 1000});
    engine.RunFrames(1);
    std::vector<GameObject*> before;
    for (const auto& t : controller->tiles()) {
        before.push_back(t.get());
    }
    engine.RunFrames(10);
    std::vector<GameObject*> after;
    for (const auto& t : controller->tiles()) {
        after.push_back(t.get());
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(controller->tilesPool()->SpawnedCount(), 16);
}

// Moving z from 5 to 15 takes the centre from column 0 to 1, so the patch changes from columns -2
// to 1 into -1 to 2. Column -2 drops out with its 4 tiles and the other 12 must keep both object
// and position.
TEST_F(TileControllerTest, MovingOneTileAlongZRecyclesTheColumnLeftBehind) {
    Make({10, 10}, {5, 0, 5});
    engine.RunFrames(1);
    std::vector<std::pair<GameObject*, Vector3>> before;
    for (const auto& t : controller->tiles()) {
        before.emplace_back(t.get(), t->transform().position());
    }
    center->transform().SetPosition({5, 0, 15});
    engine.RunFrames(1);
    EXPECT_EQ(Cells(), Grid(-2, 1, -1, 2));
    EXPECT_EQ(controller->tilesPool()->SpawnedCount(), 16);
    // The new column is obtained before the old one is freed.
    EXPECT_EQ(controller->tilesPool()->freeObjects().size(), 4u);
    int kept = 0;
    for (const auto& [object, position] : before) {
        // Column -1 begins at z = -10, so only tiles of column -2 lie below it.
        bool stays = position.z >= -10;
        if (stays) {
            ++kept;
            EXPECT_EQ(object->transform().position(), position);
            EXPECT_TRUE(std::find(controller->tiles().begin(), controller->tiles().end(), object) !=
                        controller->tiles().end());
        } else {
            EXPECT_FALSE(object->activeSelf());
        }
    }
    EXPECT_EQ(kept, 12);
}

// Each case spoils one input and leaves the rest valid, so every check is tested alone. The second
// frame shows that the controller stays idle after the failed start, and the null pool that it
// gave up before creating one.
TEST_F(TileControllerTest, InvalidSetupFailsAndStaysIdle) {
    struct Case {
        const char* what;
        Vector2 size;
        int xRadius, radius;
        bool withTemplate, withCenter;
    };
    const Case cases[] = {
        {"no template", {10, 10}, 2, 2, false, true}, {"no centre", {10, 10}, 2, 2, true, false},
        {"radius 0", {10, 10}, 2, 0, true, true},     {"radius -1", {10, 10}, 2, -1, true, true},
        {"xRadius 0", {10, 10}, 0, 2, true, true},    {"zero size", {0, 0}, 2, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Unload();
        // Made anew for each case, so an error logged by an earlier one cannot satisfy the check.
        LogCapture log;
        Make(c.size, {0, 0, 0}, c.xRadius, c.radius, c.withTemplate, c.withCenter);
        engine.RunFrames(2);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Invalid data in Tile controller!"));
        EXPECT_TRUE(controller->tiles().empty());
        EXPECT_EQ(controller->tilesPool(), nullptr);
    }
}

// --- Background --------------------------------------------------------------

TEST(BackgroundTest, DrawsItsTextureTwiceOverTheWholeScreen) {
    input::SetScreenSize(1080, 2340);
    Engine engine;
    ui::TextureHandle texture = ui::TextureStore::Register("sky", 1, 1, {10, 20, 30, 255});
    auto& background = engine.scene().CreateGameObject("Background").AddComponent<Background>();
    background._texture = texture;
    // Changed back before the checks, so a rectangle read from the current screen size would fail;
    // it also leaves the shared input state at its defaults for other tests.
    input::SetScreenSize(input::kDefaultScreenWidth, input::kDefaultScreenHeight);
    // The rectangle is the resolution at creation.
    EXPECT_EQ(background.rect(), (ui::Rect{0, 0, 1080, 2340}));
    ui::DrawList drawn = ui::RunGuiPass(engine.scene());
    // Two equal quads, each covering the full rectangle and blended.
    ASSERT_EQ(drawn.size(), 2u);
    for (const auto& quad : drawn) {
        EXPECT_EQ(quad.texture, texture);
        EXPECT_EQ(quad.min, Vector2(0, 0));
        EXPECT_EQ(quad.max, Vector2(1080, 2340));
        EXPECT_TRUE(quad.blend);
    }
    ui::TextureStore::Release(texture);
}

}  // namespace
}  // namespace kivo
