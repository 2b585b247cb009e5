/*
 * Checks that the shipped store file is complete and reaches the store controller, and that data
 * the store cannot use is refused with an error naming the file and the JSON path. The error cases
 * work on the shipped document: it is read anew, changed in one respect, turned back into text and
 * given to StoreContent::Parse(). Their expected messages therefore rest on the shipped content,
 * such as Banana's place and the number of level characters, and may have to change along with
 * that file.
 */
#include "store/StoreContent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/assets/AssetError.h"
#include "store/StoreController.h"

namespace kivo::testing {
namespace {

using C = CharacterType;
using nlohmann::json;

// Reads the document as plain JSON, without StoreContent, so that a case can damage it before the
// parser under test sees it. If the file cannot be opened the text is empty and json::parse()
// throws.
json Shipped() {
    std::ifstream in(StoreContent::DefaultFile());
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

TEST(StoreContentTest, TheShippedStoreHoldsEveryCharacterOnce) {
    const StoreContent content = StoreContent::Load(StoreContent::DefaultFile());
    std::set<C> listed;
    // Counts filled places, while `listed` counts different characters. Only both together rule
    // out duplicates: a character listed twice would give 18 places for 17 characters.
    size_t slots = 0;
    for (const StoreGroupData& g : content.storeGroupDatas) {
        for (const CharacterData& d : g.characterDatas) {
            // NONE marks an empty place, which needs no icon.
            if (d.type != C::NONE) {
                listed.insert(d.type);
                EXPECT_EQ(d.icon, "icons/" + EnumName(d.type));
                ++slots;
            }
        }
    }
    EXPECT_EQ(listed.size(), 17u);
    EXPECT_EQ(slots, 17u);
    // Fatal, because the groups are indexed next. Three is the least that can work: two coin
    // groups, then a group that opens by levels.
    ASSERT_GE(content.storeGroupDatas.size(), 3u);
    EXPECT_EQ(content.storeGroupDatas[0].openMethod, OpenMethod::Coins);
    EXPECT_EQ(content.storeGroupDatas[1].openMethod, OpenMethod::Coins);

    StoreController store;
    content.ApplyTo(store);
    EXPECT_EQ(store.defaultCharacterType, content.defaultCharacterType);
    EXPECT_EQ(store.StoreGroupDatas().size(), content.storeGroupDatas.size());
    EXPECT_EQ(store.characterForLevelPriceProgression, content.characterForLevelPriceProgression);
    EXPECT_EQ(store.characterForCoinsPriceProgression, content.characterForCoinsPriceProgression);
    EXPECT_EQ(store.coinsForAdsProgression, content.coinsForAdsProgression);
    EXPECT_EQ(store.progressForAdsProgression, content.progressForAdsProgression);
}

TEST(StoreContentTest, ContentTheStoreCannotUseIsAnErrorNamingFileAndPath) {
    // `error` is the message without the leading "store.json: ", which the comparison adds. The
    // whole text has to match, so a case also fixes which problem is reported first when a change
    // causes several.
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        std::string error;
    };
    const Case cases[] = {
        {"a threshold list shorter than the level characters",
         [](json& d) {
             // Three rising thresholds are a valid list in themselves; the error comes from
             // comparing the length with the 9 characters of the level groups.
             d["characterForLevelPriceProgression"] = {4, 9, 15};
         },
         "/characterForLevelPriceProgression: 3 thresholds for 9 characters that open by levels"},
        {"a character listed twice",
         [](json& d) { d["storeGroupDatas"][2]["characterDatas"][1]["type"] = "Banana"; },
         "/storeGroupDatas/2/characterDatas/1/type: Banana is listed twice (first at "
         "/storeGroupDatas/0/characterDatas/1/type)"},
        {"an unknown character name",
         [](json& d) { d["storeGroupDatas"][1]["characterDatas"][2]["type"] = "Tomato"; },
         "/storeGroupDatas/1/characterDatas/2/type: unknown character \"Tomato\""},
        {"a coin group after a level group",
         [](json& d) {
             // Moves coin group 1 to the end: copied first, then erased, so no character is listed
             // twice. The order 0, 1, 2, 3 becomes 0, 2, 3, 1, which puts a level group at index 1
             // and the coin group at index 3, as the message says.
             d["storeGroupDatas"].push_back(d["storeGroupDatas"][1]);
             d["storeGroupDatas"].erase(1);
         },
         "/storeGroupDatas/3/openMethod: a coin group after the level group /storeGroupDatas/1 "
         "(coin groups come first)"},
        {"one coin group", [](json& d) { d["storeGroupDatas"][1]["openMethod"] = "Levels"; },
         "/storeGroupDatas: expected 2 coin groups (the store's first pages), found 1"},
        {"three coin groups", [](json& d) { d["storeGroupDatas"][2]["openMethod"] = "Coins"; },
         "/storeGroupDatas: expected 2 coin groups (the store's first pages), found 3"},
        {"no level character",
         [](json& d) {
             // Groups 2 and 3 are the ones that open by levels.
             for (int group : {2, 3}) {
                 for (json& c : d["storeGroupDatas"][group]["characterDatas"]) {
                     // A list of pairs that begin with a string becomes a JSON object, here
                     // {"type": "NONE"}. The places stay but are empty, unlike the later case,
                     // which removes the places themselves and gets the same message.
                     c = {{"type", "NONE"}};
                 }
             }
         },
         "/storeGroupDatas: no character opens by levels"},
        {"an unknown open method", [](json& d) { d["storeGroupDatas"][0]["openMethod"] = "Gems"; },
         "/storeGroupDatas/0/openMethod: unknown open method \"Gems\""},
        {"thresholds that do not rise",
         [](json& d) { d["characterForLevelPriceProgression"][3] = 15; },
         "/characterForLevelPriceProgression/3: 15 is not above the threshold before it (15)"},
        {"a threshold of 0", [](json& d) { d["characterForLevelPriceProgression"][0] = 0; },
         "/characterForLevelPriceProgression/0: 0 is below 1"},
        {"an empty price list", [](json& d) { d["coinsForAdsProgression"] = json::array(); },
         "/coinsForAdsProgression: is empty (its last entry is always a possible result)"},
        {"a negative price", [](json& d) { d["characterForCoinsPriceProgression"][2] = -5; },
         "/characterForCoinsPriceProgression/2: -5 is below 0"},
        {"a character without an icon",
         [](json& d) { d["storeGroupDatas"][0]["characterDatas"][3].erase("icon"); },
         "/storeGroupDatas/0/characterDatas/3: missing icon"},
        {"a default character in no group",
         [](json& d) {
             // An empty place is allowed, so the group itself stays valid. The error is that
             // Pepper, the default character, stood here and is now in no group.
             d["storeGroupDatas"][0]["characterDatas"][0] = {{"type", "NONE"}};
         },
         "/defaultCharacterType: Pepper is in no store group"},
        {"a misspelt member", [](json& d) { d["storeGroupDatas"][0]["colour"] = 1; },
         "/storeGroupDatas/0/colour: unknown member colour"},
        {"a colour of three numbers",
         [](json& d) {
             // A list of bare numbers becomes a JSON array, not an object. The alpha value is the
             // one left out.
             d["storeGroupDatas"][1]["groupColor"] = {1, 0.5, 0.2};
         },
         "/storeGroupDatas/1/groupColor: expected 4 numbers (red, green, blue, alpha), found 3"},
        {"an empty object", [](json& d) { d = json::object(); }, "(root): missing storeGroupDatas"},
        {"no store groups", [](json& d) { d["storeGroupDatas"] = json::array(); },
         "/storeGroupDatas: expected 2 coin groups (the store's first pages), found 0"},
        {"level groups without characters",
         [](json& d) {
             d["storeGroupDatas"][2]["characterDatas"] = json::array();
             d["storeGroupDatas"][3]["characterDatas"] = json::array();
         },
         "/storeGroupDatas: no character opens by levels"},
    };
    for (const Case& c : cases) {
        // Parsed again for each case, so one case's change does not reach the next.
        json doc = Shipped();
        c.change(doc);
        try {
            StoreContent::Parse(doc.dump(), "store.json");
            // Reached only when Parse() accepted the document. It records a failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.what(), "store.json: " + c.error) << c.what;
        }
    }
}

TEST(StoreContentTest, AFileThatCannotBeReadIsAnError) {
    EXPECT_THROW(StoreContent::Load("/nonexistent/store.json"), AssetError);
    // Text that is not JSON also ends in AssetError and not in the JSON library's own exception,
    // so a caller has one type to catch for both kinds of failure.
    EXPECT_THROW(StoreContent::Parse("{", "store.json"), AssetError);
}

}  // namespace
}  // namespace kivo::testing
