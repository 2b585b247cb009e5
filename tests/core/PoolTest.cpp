/*
 * Checks a pool that hands out copies of a template and takes them back for reuse. Freed objects
 * are hidden and kept, Obtain prefers them to making new ones, and the scene's object count shows
 * whether a copy was really created.
 */
#include <gtest/gtest.h>

#include "core/Pool.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"

namespace kivo {
namespace {

class PoolTest : public ::testing::Test {
  protected:
    // A pool is given only a template and no scene, so the engine has to exist before a pool makes
    // copies.
    Engine engine;
    ObjectTemplate effect{"Effect", nullptr};
};

TEST_F(PoolTest, FreeThenObtainReturnsTheSameCopyShownAgain) {
    Pool pool(effect);
    GameObject& first = pool.Obtain();
    EXPECT_EQ(engine.scene().objectCount(), 1u);
    pool.Free(first);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(pool.SpawnedCount(), 0);
    GameObject& again = pool.Obtain();
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.activeSelf());
    EXPECT_EQ(engine.scene().objectCount(), 1u);
}

TEST_F(PoolTest, FreeingTwiceKeepsOneEntry) {
    Pool pool(effect);
    GameObject& a = pool.Obtain();
    pool.Free(a);
    pool.Free(a);
    EXPECT_EQ(&pool.Obtain(), &a);
    // Had the second Free added another entry, this would hand out the same object to two users.
    EXPECT_NE(&pool.Obtain(), &a);
    EXPECT_EQ(pool.SpawnedCount(), 2);
}

TEST_F(PoolTest, ForeignObjectIsAdopted) {
    Pool pool(effect);
    GameObject& stranger = engine.scene().CreateGameObject("stranger");
    pool.Free(stranger);
    EXPECT_EQ(&pool.Obtain(), &stranger);
}

TEST_F(PoolTest, PullBackAndClear) {
    Pool pool(effect, 2);
    EXPECT_EQ(pool.freeObjects().size(), 2u);
    pool.Obtain();
    pool.Obtain();
    // The two copies made in advance are used up, so this one is created, giving three to pull
    // back.
    pool.Obtain();
    pool.PullBackSpawnedObjects();
    EXPECT_EQ(pool.SpawnedCount(), 0);
    ASSERT_EQ(pool.freeObjects().size(), 3u);
    for (const auto& r : pool.freeObjects()) {
        EXPECT_FALSE(r->activeSelf());
    }
    GameObject& kept = pool.Obtain();
    pool.Clear();
    // Of the three copies two were free and are destroyed by Clear; the obtained one stays,
    // visible, once a frame has run.
    engine.RunFrames(1);
    EXPECT_EQ(engine.scene().objectCount(), 1u);
    EXPECT_TRUE(kept.activeSelf());
}

}  // namespace
}  // namespace kivo
