#include <gtest/gtest.h>

#include "course/BlockPieces.h"
#include "course/BlocksConverter.h"
#include "course/CourseCatalogue.h"
#include "course/LevelGenerator.h"
#include "match/GameSceneFixture.h"
#include "platform/assets/Assets.h"

namespace kivo {
namespace {

// The game manager builds its courses through the level generator on its own
// object, and takes the course length as the distance to the finish.
class LevelGeneratorInGameTest : public testing::GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        auto catalogue = CourseCatalogue::Load(Assets::Path("course"));
        options.addLevelGenerator = [catalogue](GameObject& o) {
            o.AddComponent<LevelGenerator>().UseCatalogue(catalogue);
        };
    }
    LevelGenerator& courseGenerator() { return *manager().GetComponent<LevelGenerator>(); }
};

TEST_F(LevelGeneratorInGameTest, FirstCourseIsTheHandMadeFirstLevel) {
    Launch();
    LevelGenerator& g = courseGenerator();
    ASSERT_FALSE(g.lastSequence().empty());
    EXPECT_EQ(g.lastSequence(),
              BlocksConverter::convertBlocksObject(g.preinstalledLevels.at(0).blocks));
    EXPECT_GT(manager().distanceToFinish, 0);
    // The finish zone's front edge is distanceToFinish ahead of the course's front edge.
    const Transform& finish = g.generatedBlocksObjects().back()->transform();
    float finishLength = g.generatedBlocksObjects().back()->GetComponent<BlockRoot>()->size.z;
    EXPECT_FLOAT_EQ(finish.position().z - finishLength / 2, manager().distanceToFinish);
}

TEST_F(LevelGeneratorInGameTest, NextLevelReplacesTheCourse) {
    Launch();
    std::vector<Ref<GameObject>> first = courseGenerator().generatedBlocksObjects();
    manager().ContinueToNextLevel();
    engine().RunFrames(1);
    for (const auto& copy : first) {
        EXPECT_FALSE(copy);
    }
    EXPECT_FALSE(courseGenerator().generatedBlocksObjects().empty());
    EXPECT_GT(manager().distanceToFinish, 0);
}

}  // namespace
}  // namespace kivo
