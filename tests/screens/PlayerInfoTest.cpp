#include "screens/PlayerInfo.h"

#include <gtest/gtest.h>

#include <set>

#include "characters/AIController.h"
#include "match/GameSceneFixture.h"
#include "match/NicknamesManager.h"
#include "platform/render/NameTag.h"

namespace kivo::testing {
namespace {

class PlayerInfoTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        NicknamesManager::currentNick = 0;
        // The shipped courses, whose spawners bring bots.
        options.addLevelGenerator = nullptr;
        options.course = LoadCourse();
        Launch();
        engine().RunFrames(3);
    }
};

TEST_F(PlayerInfoTest, BotsShowNamesFromTheListAndThePlayerItsStoredName) {
    const NicknamesManager* names = manager().GetComponent<NicknamesManager>();
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->nicknames.size(), 200u);
    const std::set<std::string> list(names->nicknames.begin(), names->nicknames.end());
    int bots = 0;
    std::set<std::string> shown;
    for (PlayerInfo* info : scene().FindObjectsOfType<PlayerInfo>()) {
        NameTag* tag = info->playerName.get();
        ASSERT_NE(tag, nullptr);
        if (info->GetComponent<AIController>()) {
            ++bots;
            EXPECT_EQ(list.count(tag->text), 1u) << tag->text;
            EXPECT_EQ(tag->color, info->botArrowSprite);
            shown.insert(tag->text);
        } else {
            EXPECT_EQ(info->GetComponent<Character>(), &player());
            EXPECT_EQ(tag->text, "Player");  // the default name stored at the first launch
            EXPECT_EQ(tag->color, info->playerArrowSprite);
        }
    }
    ASSERT_GT(bots, 0);
    EXPECT_EQ(static_cast<int>(shown.size()), bots);  // no name twice
    EXPECT_EQ(NicknamesManager::currentNick, bots);
}

TEST_F(PlayerInfoTest, TheTagTurnsToTheCamera) {
    PlayerInfo* info = player().GetComponent<PlayerInfo>();
    ASSERT_NE(info, nullptr);
    engine().RunFrames(1);
    const Transform& tag = info->rootUiObject->transform();
    const Vector3 toCamera =
        glm::normalize(manager().Cam()->transform().position() - tag.position());
    EXPECT_GT(glm::dot(tag.forward(), toCamera), 0.999f);
}

}  // namespace
}  // namespace kivo::testing
