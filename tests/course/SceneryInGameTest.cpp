/*
 * Launches the whole game scene, moves the player along the course by hand and checks how the
 * scenery around it behaves. Streams of islands and clouds and a tiled sea must keep up with the
 * player by reusing their objects, stay put when nothing is drawn, and leave the shared random
 * generator untouched. Further tests cover placement, the haze and ridge, and colour, where the
 * course's tables must stand out from the scenery. Each test launches first and then moves the
 * player, as the streams and the sea are looked up in the running scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "characters/RunnerFixture.h"
#include "course/Background.h"
#include "course/BackgroundGenerator.h"
#include "course/BlockPieces.h"
#include "course/EnviornmentGenerator.h"
#include "course/LevelGenerator.h"
#include "course/Rotator.h"
#include "course/Scaler.h"
#include "course/TileController.h"
#include "platform/base/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Texture.h"

namespace kivo {
namespace {

// HSV saturation: how far a colour is from grey.
float Saturation(const Color& c) {
    // Brightness drops out: (1, 0.5, 0.5) and (0.2, 0.1, 0.1) both give 0.5. Black would divide by
    // zero, so it counts as 0.
    const float high = std::max({c.r, c.g, c.b});
    const float low = std::min({c.r, c.g, c.b});
    return high > 0 ? (high - low) / high : 0;
}

// Takes the peak and not an average, so one vivid part is enough to raise the result. An object
// without renderers gives 0.
float MostSaturated(const GameObject& root) {
    float most = 0;
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        most = std::max(most, Saturation(r->material.color));
    }
    return most;
}

// The game scene with the player floating down the middle of the course.
class SceneryInGameTest : public testing::RunnerSceneTest {
  protected:
    void LaunchAndFloat(bool drawn = true) {
        Launch();
        // Drawing is switched before MoveTo runs the first steps of the test, so those already see
        // the chosen mode.
        scene().SetDrawn(drawn);
        Float(player());
        MoveTo(0);
    }
    void MoveTo(float z) {
        // Sets the body directly instead of letting the player run there, then gives the scene two
        // steps to react to the new position.
        BodyOf(player()).SetPosition({0, 1, z});
        Steps(2);
    }
    // Searches the scene anew on each call. Tests that compare results by index rely on the order
    // staying the same between calls.
    std::vector<EnviornmentGenerator*> Streams() {
        return scene().FindObjectsOfType<EnviornmentGenerator>();
    }
    TileController& Sea() { return *scene().FindObjectOfType<TileController>(); }
    // Every object a stream has made, in place or waiting in its pool.
    static std::set<const GameObject*> Made(const EnviornmentGenerator& stream) {
        std::set<const GameObject*> made;
        for (const GenerationData& kind : stream.generationData) {
            const Pool* pool = stream.PoolFor(kind);
            // Both lists are needed, since an object moves from one to the other when it is
            // recycled. The set of addresses therefore stays equal as long as nothing new is made.
            for (const auto* list : {&pool->spawnedObjects(), &pool->freeObjects()}) {
                for (const auto& o : *list) {
                    made.insert(o.get());
                }
            }
        }
        return made;
    }
};

TEST_F(SceneryInGameTest, StreamsOfIslandsAndCloudsSurroundTheCourseWithoutTouchingIt) {
    LaunchAndFloat();
    const std::vector<EnviornmentGenerator*> streams = Streams();
    ASSERT_EQ(streams.size(), 5u) << "islands near and far on either side, clouds below";
    int left = 0, right = 0, below = 0;
    for (const EnviornmentGenerator* stream : streams) {
        SCOPED_TRACE(stream->gameObject().name);
        ASSERT_EQ(stream->spawnedObstacles().size(), 5u);
        for (const auto& entry : stream->spawnedObstacles()) {
            const GameObject& object = *entry.spawnedObject;
            EXPECT_TRUE(object.activeInHierarchy());
            // Without colliders the scenery cannot block or push a runner, wherever it is placed.
            EXPECT_TRUE(object.GetComponentsInChildren<Collider>(true).empty())
                << object.name << " would touch the runners";
            const Vector3 p = object.transform().position();
            EXPECT_LT(p.y, -2) << "below the course's surface";
            EXPECT_GT(p.z, 0) << "ahead of the start";
            // Well under the course, or beside it (14 wide).
            if (p.y < -15) {
                ++below;
            } else if (p.x < -8) {
                ++left;
            } else {
                EXPECT_GT(p.x, 8) << object.name;
                ++right;
            }
        }
    }
    // Four streams at the sides with five objects each give 20, split evenly, and the fifth stream
    // supplies the five below.
    EXPECT_EQ(left, 10);
    EXPECT_EQ(right, 10);
    EXPECT_EQ(below, 5);
    EXPECT_GT(scene().FindObjectsOfType<Rotator>().size(), 0u) << "sails and rocks turn";
}

TEST_F(SceneryInGameTest, TheStreamsAndTheSeaRecycleTheirObjectsAsThePlayerAdvances) {
    LaunchAndFloat();
    // Remembers which objects each stream owns before the player moves, for the comparison by
    // address at the end.
    std::vector<std::set<const GameObject*>> first;
    for (const EnviornmentGenerator* stream : Streams()) {
        first.push_back(Made(*stream));
    }
    const size_t tiles = Sea().tiles().size();
    EXPECT_EQ(tiles, 24u);
    std::set<const GameObject*> tilesSeen;
    // Starts far above any real distance, so the first stop replaces it and the smallest lead over
    // the whole run remains.
    float seaFrontMin = 1e9f;
    // Short hops of 3 units, 301 stops in all, let the checks catch a gap that lasts only briefly.
    for (float z = 0; z <= 900; z += 3) {
        MoveTo(z);
        for (const EnviornmentGenerator* stream : Streams()) {
            ASSERT_EQ(stream->spawnedObstacles().size(), 5u) << z;
            for (const auto& entry : stream->spawnedObstacles()) {
                // Distance ahead of the player, negative once passed. An object may trail by about
                // 40 units before it has to be gone, with half a unit of slack.
                const float dz = entry.GetPosition().z - z;
                ASSERT_GE(dz, -40.5f) << stream->gameObject().name << " kept a passed object";
                ASSERT_LT(dz, 300) << stream->gameObject().name;
            }
        }
        ASSERT_EQ(Sea().tiles().size(), tiles);
        float seaFront = -1e9f;
        for (const auto& tile : Sea().tiles()) {
            tilesSeen.insert(tile.get());
            // The front is the position of the farthest tile, found anew at each stop because
            // recycled tiles change places.
            seaFront = std::max(seaFront, tile->transform().position().z);
        }
        seaFrontMin = std::min(seaFrontMin, seaFront - z);
    }
    EXPECT_GT(seaFrontMin, 100) << "the sea always reaches well ahead of the player";
    // 900 units hold dozens of objects' spacing, yet each stream made only a few.
    std::vector<EnviornmentGenerator*> streams = Streams();
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(streams[i]->gameObject().name);
        const std::set<const GameObject*> made = Made(*streams[i]);
        EXPECT_LE(made.size(), 12u);
        // std::includes needs both ranges sorted, which a std::set guarantees. It proves that
        // every early object still belongs to its stream, while the limit above caps how many were
        // added.
        EXPECT_TRUE(std::includes(made.begin(), made.end(), first[i].begin(), first[i].end()))
            << "the first objects are reused, not replaced";
    }
    // Allows 48 distinct tiles for the 24 in place, so a sea that made new tiles all along the way
    // would fail.
    EXPECT_LE(tilesSeen.size(), 2 * tiles);
    EXPECT_LE(Sea().tilesPool()->SpawnedCount() +
                  static_cast<int>(Sea().tilesPool()->freeObjects().size()),
              static_cast<int>(2 * tiles));
}

// Without a renderer the scenery is placed once and left: nothing plays by it.
TEST_F(SceneryInGameTest, HeadlessTheStreamsAndTheSeaStayWhereTheyWerePlaced) {
    LaunchAndFloat(false);
    // Lists the streams' objects first and the tiles after them, always in the same order, so two
    // results can be compared entry by entry.
    const auto places = [&] {
        std::vector<Vector3> out;
        for (const EnviornmentGenerator* stream : Streams()) {
            for (const auto& entry : stream->spawnedObstacles()) {
                out.push_back(entry.GetPosition());
            }
        }
        for (const auto& tile : Sea().tiles()) {
            out.push_back(tile->transform().position());
        }
        return out;
    };
    const std::vector<Vector3> placed = places();
    // Five streams of five objects and 24 tiles make 49 places, which also rules out comparing two
    // empty lists.
    EXPECT_EQ(placed.size(), Streams().size() * 5 + 24);
    // With drawing on, a move this far would leave the first objects well behind and force
    // recycling.
    MoveTo(300);
    EXPECT_EQ(places(), placed);
}

TEST_F(SceneryInGameTest, TheStreamsLeaveTheSharedRandomDrawsOfPlayAlone) {
    LaunchAndFloat();
    // A copy of the full generator state, taken after launch so that draws made while building the
    // scene do not count. A single extra draw later would make the two unequal.
    const std::mt19937_64 before = Random::Generator();
    for (float z = 0; z <= 600; z += 4) {
        MoveTo(z);
    }
    EXPECT_EQ(Random::Generator(), before) << "what only looks would shift a seeded race";
}

TEST_F(SceneryInGameTest, ANewCourseStartsTheStreamsAgainAroundThePlayersStart) {
    LaunchAndFloat();
    for (float z = 0; z <= 600; z += 4) {
        MoveTo(z);
    }
    manager().ContinueToNextLevel();
    // The player is set floating again after the level change, and the start is read only then,
    // since the range checks below are measured from it.
    Float(player());
    const float start = player().transform().position().z;
    // Shows that the player really went back from 600. Otherwise the streams could pass without
    // having started again.
    ASSERT_LT(start, 100);
    Steps(3);
    for (const EnviornmentGenerator* stream : Streams()) {
        SCOPED_TRACE(stream->gameObject().name);
        ASSERT_EQ(stream->spawnedObstacles().size(), 5u);
        for (const auto& entry : stream->spawnedObstacles()) {
            EXPECT_LT(entry.GetPosition().z - start, 300);
            EXPECT_GE(entry.GetPosition().z - start, -40);
        }
    }
}

TEST_F(SceneryInGameTest, TheFarRidgeSpansTheScreenAndTheSeaLiesFarBelow) {
    LaunchAndFloat();
    // The haze over the screen softens the top corners and leaves the course clear.
    const Background& haze = *scene().FindObjectOfType<Background>();
    const ui::TextureData& texture = *ui::TextureStore::Get(haze._texture);
    // Maps 0 to 1 onto the first to the last pixel, so 1 stays inside the image. Each pixel takes
    // four bytes with alpha last, hence the factor 4 and the offset 3. Row 0 is the top of the
    // screen.
    auto alpha = [&](float u, float v) {
        const int x = static_cast<int>(u * static_cast<float>(texture.width - 1));
        const int y = static_cast<int>(v * static_cast<float>(texture.height - 1));
        return texture.rgba[static_cast<size_t>((y * texture.width + x) * 4 + 3)];
    };
    EXPECT_GT(alpha(0, 0), 40);
    EXPECT_GT(alpha(1, 0), 40);
    for (float v : {0.4f, 0.7f, 1.0f}) {
        EXPECT_EQ(alpha(0.5f, v), 0) << v;
    }
    EXPECT_EQ(alpha(0, 1), 0);

    const Scaler& ridge = *scene().FindObjectOfType<Scaler>();
    EXPECT_EQ(ridge.cam.get(), manager().Cam()->GetComponent<Camera>());
    EXPECT_GT(ridge.transform().position().z, player().transform().position().z + 100);
    for (const auto& tile : Sea().tiles()) {
        for (const MeshRenderer* r : tile->GetComponentsInChildren<MeshRenderer>()) {
            // Checked on each renderer and not on the tile's root, so a part raised above its tile
            // would be noticed.
            EXPECT_LT(r->transform().position().y, -30);
        }
    }
}

// The course over the authored content: its tables against everything around it.
class SceneryBesideTheCourseTest : public testing::RunnerSceneTest {
  protected:
    void SetUp() override {
        RunnerSceneTest::SetUp();
        // Being static, the course is loaded once and shared by later tests of this fixture. The
        // options change after the base set-up and before Launch.
        static const auto course = LoadCourse();
        options.addLevelGenerator = nullptr;
        options.course = course;
    }
};

TEST_F(SceneryBesideTheCourseTest, TheCoursesTablesAreMoreSaturatedThanAnyScenery) {
    Launch();
    // Starts at the highest possible saturation, so a value still at 1 after the loops means that
    // no table top lowered it.
    float leastTable = 1;
    for (const auto& block : manager().GetComponent<LevelGenerator>()->generatedBlocksObjects()) {
        for (const TablePiece* table : block->GetComponentsInChildren<TablePiece>()) {
            for (const MeshParts* look : table->gameObject().GetComponentsInChildren<MeshParts>()) {
                if (const MeshParts::Part* top = look->Find("Top")) {
                    leastTable = std::min(leastTable, Saturation(top->material.color));
                }
            }
        }
    }
    ASSERT_LT(leastTable, 1) << "no table tops found";
    // Gathers stream objects, sea tiles, background pieces and the ridge into one list, so that
    // all of them face the same limit.
    std::vector<const GameObject*> scenery;
    for (const EnviornmentGenerator* stream : scene().FindObjectsOfType<EnviornmentGenerator>()) {
        for (const auto& entry : stream->spawnedObstacles()) {
            scenery.push_back(entry.spawnedObject.get());
        }
    }
    for (const auto& tile : scene().FindObjectOfType<TileController>()->tiles()) {
        scenery.push_back(tile.get());
    }
    for (const auto& piece : manager().GetComponent<BackgroundGenerator>()->spawnedObjects()) {
        scenery.push_back(piece.get());
    }
    scenery.push_back(&scene().FindObjectOfType<Scaler>()->gameObject());
    // Guards against a loop over few or no objects, which would pass without proving anything.
    ASSERT_GT(scenery.size(), 30u);
    for (const GameObject* object : scenery) {
        // Sets the most vivid part of each object against the palest table top, the hardest
        // pairing, so every other pairing holds as well.
        EXPECT_LT(MostSaturated(*object), leastTable) << object->name;
    }
}

}  // namespace
}  // namespace kivo
