#include "match/NicknamesManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match/TextParser.h"
#include "platform/assets/Assets.h"
#include "platform/base/Random.h"
#include "platform/object/Scene.h"
#include "platform/time/Engine.h"

namespace kivo {
namespace {

TEST(TextParserTest, SplitsAtEveryCarriageReturnAndLineFeed) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"Ann\r\nBob\n\nCid", {"Ann", "", "Bob", "", "Cid"}},
        {"Ann\rBob", {"Ann", "Bob"}},
        {"Ann\n", {"Ann", ""}},
        {"\nAnn", {"", "Ann"}},
        {"Ann", {"Ann"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextParser::parseTextAsset({"names", c.text}), c.pieces) << c.text;
    }
}

class NicknamesManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Random::InitState(3);
        NicknamesManager::currentNick = 0;
    }
    void TearDown() override { NicknamesManager::currentNick = 0; }

    NicknamesManager& Create(const std::string& text) {
        Scene::ConstructionScope scope(engine.scene());
        auto& manager =
            engine.scene().CreateGameObject("GameManager").AddComponent<NicknamesManager>();
        manager.nicknamesDB = {"nicknames", text};
        return manager;
    }

    Engine engine;
};

TEST_F(NicknamesManagerTest, KeepsOnlyTheNamesInShuffledOrder) {
    NicknamesManager& manager = Create("Ann\r\nBob\n\nCid");
    std::vector<std::string> sorted = manager.nicknames;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

TEST_F(NicknamesManagerTest, HandsOutTheShuffledNamesFromTheSecondOnRoundTheList) {
    NicknamesManager& manager = Create("A\nB\nC\nD\n");
    const std::vector<std::string>& list = manager.nicknames;
    ASSERT_EQ(list.size(), 4u);
    for (size_t expected : {1u, 2u, 3u, 0u, 1u}) {
        EXPECT_EQ(manager.GetRandomNickName(), list[expected]);
    }
}

TEST_F(NicknamesManagerTest, TheRotationIsSharedByEveryManager) {
    NicknamesManager& first = Create("A\nB\nC");
    first.GetRandomNickName();
    NicknamesManager& second = Create("A\nB\nC");
    EXPECT_EQ(second.GetRandomNickName(), second.nicknames[2]);
}

TEST_F(NicknamesManagerTest, TheShippedListHoldsTwoHundredNames) {
    NicknamesManager& manager = Create(TextAsset::Load(Assets::Path("nicknames.txt")).text);
    EXPECT_EQ(manager.nicknames.size(), 200u);
}

TEST_F(NicknamesManagerTest, AnEmptyListGivesAnEmptyName) {
    NicknamesManager& manager = Create("\r\n\n");
    EXPECT_EQ(manager.GetRandomNickName(), "");
}

}  // namespace
}  // namespace kivo
