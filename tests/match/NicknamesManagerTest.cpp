/*
 * Checks the path of the nicknames from a text to the racers: the text is cut into pieces, the
 * empty ones are dropped, the rest are shuffled as the manager wakes, and GetRandomNickName hands
 * them out in turn. The place in the turn is static and outlives a manager, so the fixture sets it
 * back around each test. The last test covers the validation that refuses a list before use and
 * says where it fails.
 */
#include "match/NicknamesManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match/TextParser.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/base/Random.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"

namespace kivo {
namespace {

TEST(TextParserTest, SplitsAtEveryCarriageReturnAndLineFeed) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Each of the two characters cuts by itself, so "\r\n" leaves an empty piece between its
    // halves, and a break at the very end leaves one after it.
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
        // A fixed seed makes the shuffle the same on each run.
        Random::InitState(3);
        NicknamesManager::currentNick = 0;
    }
    void TearDown() override { NicknamesManager::currentNick = 0; }

    NicknamesManager& Create(const std::string& text) {
        Scene::ConstructionScope scope(engine.scene());
        auto& manager =
            engine.scene().CreateGameObject("GameManager").AddComponent<NicknamesManager>();
        // The text has to be in place before the scope ends, because the manager fills its list
        // from it on waking.
        manager.nicknamesDB = {"nicknames", text};
        return manager;
    }

    Engine engine;
};

TEST_F(NicknamesManagerTest, KeepsOnlyTheNamesInShuffledOrder) {
    NicknamesManager& manager = Create("Ann\r\nBob\n\nCid");
    std::vector<std::string> sorted = manager.nicknames;
    // The shuffle leaves the order open, so the names are compared sorted.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

TEST_F(NicknamesManagerTest, HandsOutTheShuffledNamesFromTheSecondOnRoundTheList) {
    NicknamesManager& manager = Create("A\nB\nC\nD\n");
    const std::vector<std::string>& list = manager.nicknames;
    ASSERT_EQ(list.size(), 4u);
    // The index moves on before the name is read: from 0 the first call gives entry 1, the third
    // gives 3, and the fourth wraps to 0.
    for (size_t expected : {1u, 2u, 3u, 0u, 1u}) {
        EXPECT_EQ(manager.GetRandomNickName(), list[expected]);
    }
}

TEST_F(NicknamesManagerTest, TheRotationIsSharedByEveryManager) {
    NicknamesManager& first = Create("A\nB\nC");
    first.GetRandomNickName();
    NicknamesManager& second = Create("A\nB\nC");
    // The first manager's call left the shared index at 1, so this one reads entry 2 of its own
    // list.
    EXPECT_EQ(second.GetRandomNickName(), second.nicknames[2]);
}

TEST_F(NicknamesManagerTest, TheShippedListHoldsTwoHundredNames) {
    NicknamesManager& manager = Create(TextAsset::Load(Assets::Path("nicknames.txt")).text);
    EXPECT_EQ(manager.nicknames.size(), 200u);
}

TEST_F(NicknamesManagerTest, AnEmptyListGivesAnEmptyName) {
    NicknamesManager& manager = Create("\r\n\n");
    // The text holds nothing but breaks, so the list is empty and there is no entry to index.
    EXPECT_EQ(manager.GetRandomNickName(), "");
}

TEST(NicknamesValidationTest, ListsThatCannotBeShownAreRefusedNamingTheLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"plain names", "Ann\r\nBob\n\nZoë\n", ""},
        {"a name at the length limit", std::string(24, 'x'), ""},
        {"binary bytes", std::string("Ann\n\x01\x02\x03", 8),
         "names.txt: line 2: a control character (U+0001) in a name"},
        {"invalid UTF-8", "Ann\nBob\n\xff\xfe", "names.txt: line 3: not UTF-8 text (byte 1)"},
        {"a cut-off sequence", "Zo\xc3", "names.txt: line 1: not UTF-8 text (byte 3)"},
        {"an overlong form", "\xc0\xafx", "names.txt: line 1: not UTF-8 text (byte 1)"},
        {"a surrogate", "\xed\xa0\x80", "names.txt: line 1: not UTF-8 text (byte 1)"},
        {"a tab", "Ann\tBob", "names.txt: line 1: a control character (U+0009) in a name"},
        {"a C1 control", "Ann\xc2\x85",
         "names.txt: line 1: a control character (U+0085) in a name"},
        {"a name too long", "Ann\n" + std::string(25, 'x'),
         "names.txt: line 2: a name of 25 characters, above the limit of 24"},
        {"no names", "\r\n\n", "names.txt: (root): no names"},
        {"nothing", "", "names.txt: (root): no names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextAsset list{"names", c.text, "names.txt"};
        if (std::string(c.message).empty()) {
            EXPECT_NO_THROW(NicknamesManager::Validate(list));
            continue;
        }
        try {
            NicknamesManager::Validate(list);
            // Without this a list that is wrongly accepted would pass unnoticed, as nothing would
            // be thrown to compare.
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    std::string many;
    // The loop includes its bound, which makes one name more than the limit.
    for (size_t i = 0; i <= NicknamesManager::kMaxNicknames; ++i) {
        many += "n" + std::to_string(i) + "\n";
    }
    EXPECT_THROW(NicknamesManager::Validate({"names", many, "names.txt"}), AssetError);
    EXPECT_NO_THROW(NicknamesManager::LoadList(Assets::Path("nicknames.txt")));
}

}  // namespace
}  // namespace kivo
