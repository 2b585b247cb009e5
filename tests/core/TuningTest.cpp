/*
 * Checks the reader of tuning files, JSON objects that hold one section of fields per component.
 * Reading overwrites a variable only when its key is present, and a value of the wrong kind throws
 * at once. CheckAllRead comes after all the reads and reports a key that nothing asked for, which
 * is how misspellings are found. Records list their own fields through Describe and are read the
 * same way, nested lists included. The final tests apply tuning to the whole game scene.
 */
#include "core/Tuning.h"

#include <gtest/gtest.h>

#include "core/CharacterType.h"
#include "match/GameSceneFixture.h"
#include "store/StoreController.h"
#include "support/TempFolder.h"

namespace kivo::testing {
namespace {

// The message of the TuningError that `f` throws.
template <typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const TuningError& e) {
        return e.what();
    }
    // Returned instead of failing here, so the caller's comparison shows which error was expected.
    // Exceptions of other types pass through and fail the test.
    return "(no error)";
}

TEST(TuningTest, ReadsTheValuesThatAreThereAndLeavesTheOthers) {
    Tuning t = Tuning::Parse(R"({"Camera": {"speed": 2.5, "count": 3, "on": true, "name": "x",
        "offset": [1, 2, 3], "list": [4, 5], "type": "Milk_Pink", "color": [0.5, 0, 1, 0.25],
        "items": [{"name": "a"}, {"name": "b"}]}})",
                             "t.json");
    Tuning::Section s = t.Component("Camera");
    // The file has no "missing" key, so the 7 must still be there after the read.
    float speed = 0, missing = 7;
    int count = 0;
    bool on = false;
    std::string name;
    Vector3 offset;
    std::vector<int> list;
    std::array<float, 4> color{};
    CharacterType type = CharacterType::Pepper;
    std::vector<std::string> items;
    s.Read("speed", speed);
    s.Read("missing", missing);
    s.Read("count", count);
    s.Read("on", on);
    s.Read("name", name);
    s.Read("offset", offset);
    s.Read("list", list);
    s.Read("type", type);
    s.Read("color", color);
    s.ReadObjects("items", [&](Tuning::Section& item) {
        std::string n;
        item.Read("name", n);
        items.push_back(n);
    });
    EXPECT_FLOAT_EQ(speed, 2.5f);
    EXPECT_FLOAT_EQ(missing, 7);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(on);
    EXPECT_EQ(name, "x");
    EXPECT_EQ(offset, Vector3(1, 2, 3));
    EXPECT_EQ(list, (std::vector<int>{4, 5}));
    EXPECT_EQ(type, CharacterType::Milk_Pink);
    EXPECT_EQ(color, (std::array<float, 4>{0.5f, 0, 1, 0.25f}));
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
    // Passes because each key in the file was read, including "name" inside both items. Asking for
    // a key that is absent is no fault.
    EXPECT_NO_THROW(t.CheckAllRead());
}

TEST(TuningTest, UnknownKeysAreErrorsNamingTheFileAndPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Paths are written as JSON pointers: within a key "/" becomes "~1" and "~" becomes "~0", so
    // that "a/b~c" cannot be taken for two levels.
    const Case cases[] = {
        {R"({"Nobody": {}})", "t.json: /Nobody: unknown key"},
        {R"({"Camera": {"sped": 1}})", "t.json: /Camera/sped: unknown key"},
        {R"({"Camera": {"items": [{"name": "a", "nmae": "b"}]}})",
         "t.json: /Camera/items/0/nmae: unknown key"},
        {R"({"Camera": {"a/b~c": 1}})", "t.json: /Camera/a~1b~0c: unknown key"},
    };
    for (const Case& c : cases) {
        Tuning t = Tuning::Parse(c.text, "t.json");
        // Asking for a section the file lacks is allowed, as in the first case, where only
        // "Nobody" is present.
        Tuning::Section s = t.Component("Camera");
        float speed = 0;
        s.Read("speed", speed);
        s.ReadObjects("items", [](Tuning::Section& item) {
            std::string n;
            item.Read("name", n);
        });
        EXPECT_EQ(ErrorOf([&] { t.CheckAllRead(); }), c.error);
    }
}

TEST(TuningTest, ValuesOfTheWrongKindAreErrors) {
    struct Case {
        const char* text;
        const char* error;
    };
    // No value is converted or cut to fit: 3000000000 is whole but above the largest int,
    // 2147483647, a 1 does not pass for true, and one wrong element rejects the whole list.
    const Case cases[] = {
        {R"({"C": {"count": 1.5}})", "t.json: /C/count: expected an integer"},
        {R"({"C": {"count": 3000000000}})", "t.json: /C/count: expected an integer"},
        {R"({"C": {"on": 1}})", "t.json: /C/on: expected true or false"},
        {R"({"C": {"offset": [1, 2]}})", "t.json: /C/offset: expected an array of three numbers"},
        {R"({"C": {"type": "Kiwi"}})",
         "t.json: /C/type: \"Kiwi\" is not a value of the enumeration"},
        {R"({"C": {"list": [1, "2"]}})", "t.json: /C/list: expected an array of integers"},
        {R"({"C": {"offset": [1e39, 0, 0]}})",  // beyond a float
         "t.json: /C/offset: expected an array of three numbers"},
    };
    for (const Case& c : cases) {
        Tuning t = Tuning::Parse(c.text, "t.json");
        Tuning::Section s = t.Component("C");
        int count;
        bool on;
        Vector3 offset;
        CharacterType type;
        std::vector<int> list;
        // Each case holds a single key, so the other reads leave their variables alone and the
        // error can only come from the matching one.
        EXPECT_EQ(ErrorOf([&] {
                      s.Read("count", count);
                      s.Read("on", on);
                      s.Read("offset", offset);
                      s.Read("type", type);
                      s.Read("list", list);
                  }),
                  c.error);
    }
}

TEST(TuningTest, AFileThatIsNotAnObjectOfComponentsIsAnError) {
    // Only the start of the message is compared, since the rest is the parser's own description of
    // the fault.
    EXPECT_NE(ErrorOf([] { Tuning::Parse("{", "t.json"); }).find("t.json: not valid JSON"),
              std::string::npos);
    EXPECT_EQ(ErrorOf([] { Tuning::Parse("[]", "t.json"); }),
              "t.json: expected an object of components");
    EXPECT_EQ(ErrorOf([] { Tuning::Parse(R"({"C": 1})", "t.json"); }),
              "t.json: /C: expected an object of fields");
    EXPECT_EQ(ErrorOf([] { Tuning::Load("/nonexistent/tuning.json"); }),
              "/nonexistent/tuning.json: cannot be opened");
    // Found by fuzzing: a number beyond a double escaped as another exception.
    EXPECT_EQ(ErrorOf([] { Tuning::Parse(R"({"C": {"x": 777E4444}})", "t.json"); }),
              "t.json: not valid JSON: a number out of range");
}

// A settings record with a list of records, as tunable components hold them.
struct LapSettings {
    std::string name = "lap";
    float length = 1;
    // Pairs each key with its member, and the visitor passed in decides what happens to them. A
    // field not listed here cannot be set from a file, and its key would be reported as unknown.
    template <typename Fields>
    void Describe(Fields& field) {
        field("name", name);
        field("length", length);
    }
};
struct RaceSettings {
    int count = 2;
    // Differs from a plain LapSettings ("lap", 1), so the tests can tell a list that was replaced
    // from one that was merged.
    std::vector<LapSettings> laps{LapSettings{"first", 10}};
    CharacterType type = CharacterType::Pepper;
    template <typename Fields>
    void Describe(Fields& field) {
        field("count", count);
        field("laps", laps);
        field("type", type);
    }
};

TEST(TuningTest, RecordsReadTheFieldsTheyDescribe) {
    struct Case {
        const char* text;
        int count;
        std::vector<std::string> lapNames;  // and lapLengths: the laps read, in order
        std::vector<float> lapLengths;
    };
    // In the fourth case {"length": 3} becomes ("lap", 3) and {"name": "b"} becomes ("b", 1); a
    // length of 10 would mean the old first element had been reused. An empty list is a given list
    // too and removes the default lap.
    const Case cases[] = {
        {R"({"Race": {}})", 2, {"first"}, {10}},
        {R"({"Race": {"count": 5}})", 5, {"first"}, {10}},
        // A list given replaces the default one; its elements start from a
        // record's defaults.
        {R"({"Race": {"laps": [{"length": 3}, {"name": "b"}]}})", 2, {"lap", "b"}, {3, 1}},
        {R"({"Race": {"laps": []}})", 2, {}, {}},
    };
    for (const Case& c : cases) {
        Tuning t = Tuning::Parse(c.text, "t.json");
        RaceSettings race;
        t.Component("Race").Read(race);
        EXPECT_NO_THROW(t.CheckAllRead()) << c.text;
        EXPECT_EQ(race.count, c.count) << c.text;
        std::vector<std::string> names;
        std::vector<float> lengths;
        for (const LapSettings& lap : race.laps) {
            names.push_back(lap.name);
            lengths.push_back(lap.length);
        }
        EXPECT_EQ(names, c.lapNames) << c.text;
        EXPECT_EQ(lengths, c.lapLengths) << c.text;
    }
}

TEST(TuningTest, ARecordsFaultsNameTheFieldsPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"Race": {"laps": [{"name": "a"}, {"length": "far"}]}})",
         "t.json: /Race/laps/1/length: expected a number"},
        {R"({"Race": {"laps": {"name": "a"}}})",
         "t.json: /Race/laps: expected an array of objects"},
        {R"({"Race": {"type": "Kiwi"}})",
         "t.json: /Race/type: \"Kiwi\" is not a value of the enumeration"},
        {R"({"Race": {"laps": [{"nmae": "a"}]}})", "t.json: /Race/laps/0/nmae: unknown key"},
    };
    for (const Case& c : cases) {
        Tuning t = Tuning::Parse(c.text, "t.json");
        RaceSettings race;
        // Both calls are needed: the wrong kinds throw while the record is read, but the misspelt
        // "nmae" comes to light only in CheckAllRead.
        EXPECT_EQ(ErrorOf([&] {
                      t.Component("Race").Read(race);
                      t.CheckAllRead();
                  }),
                  c.error);
    }
}

using GameSceneTuningTest = GameSceneTest;

TEST_F(GameSceneTuningTest, TheShippedTuningFitsTheScene) {
    Launch();
    EXPECT_EQ(manager().settings.levels.size(), 1u);
    EXPECT_EQ(manager().GetStoreController()->storeGroupDatas.size(), 4u);
}

TEST_F(GameSceneTuningTest, AnUnknownKeyStopsTheSceneFromBeingBuilt) {
    TempFolder folder;
    // One letter too many in a key is enough; the key is unknown and must not be passed over.
    WriteFile(folder / "tuning.json", R"({"GameManager": {"levelRewardMaxx": 60}})");
    options.tuningFile = folder / "tuning.json";
    Engine engine;
    RegisterGameScene(engine, options);
    // The error leaves LoadScene itself and names the full path the tuning was loaded from.
    EXPECT_EQ(ErrorOf([&] { engine.LoadScene("Game"); }),
              (folder / "tuning.json").string() + ": /GameManager/levelRewardMaxx: unknown key");
    // No half-built scene is left behind: no objects, and no game manager registered as the
    // instance.
    EXPECT_EQ(engine.scene().objectCount(), 0u);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

}  // namespace
}  // namespace kivo::testing
