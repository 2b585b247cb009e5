/*
 * Checks how JsonReader walks a parsed document and words its errors. Parse turns text into a
 * document, a reader wraps it with a file name, and the readers reached through it carry their own
 * path, so an error can say which file and which place is at fault.
 */
#include "platform/assets/JsonReader.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Keys come back as written, but in a path / becomes ~1 and ~ becomes ~0, so that b/c is not
// mistaken for two levels.
TEST(JsonReaderTest, MembersCarryTheirKeysAndEscapedPaths) {
    const nlohmann::json doc = JsonReader::Parse(R"({"a": {"b/c": 1, "d~e": [2]}})", "f.json");
    const auto members = JsonReader(doc, "f.json")["a"].Members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].first, "b/c");
    EXPECT_EQ(members[0].second.path(), "/a/b~1c");
    EXPECT_EQ(members[0].second.Int(), 1);
    EXPECT_EQ(members[1].first, "d~e");
    EXPECT_EQ(members[1].second.path(), "/a/d~0e");
    EXPECT_EQ(members[1].second.file(), "f.json");
}

TEST(JsonReaderTest, MembersOfANonObjectFailAtItsPath) {
    const nlohmann::json doc = JsonReader::Parse(R"({"a": [1]})", "f.json");
    try {
        JsonReader(doc, "f.json")["a"].Members();
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_STREQ(e.what(), "f.json: /a: expected an object, found array");
    }
}

// Found by fuzzing: a number beyond a double is an AssetError like any other
// fault of the text, not an escaping library exception.
TEST(JsonReaderTest, TextThatIsNotJsonIsAnAssetError) {
    // The first text is six bytes long and breaks off before its value, so the error is at byte 7,
    // one past the end.
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"a\": ", "f.json: (root): not valid JSON at byte 7"},
        {"[1e999]", "f.json: (root): not valid JSON: a number out of range"},
        {"{\"n\": -777E4444}", "f.json: (root): not valid JSON: a number out of range"},
    };
    for (const Case& c : cases) {
        try {
            JsonReader::Parse(c.text, "f.json");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const AssetError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

}  // namespace
}  // namespace kivo
