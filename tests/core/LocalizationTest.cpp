/*
 * Checks how localized texts get from a JSON file into a table, then to labels and to the scene
 * that starts the game. The fixture makes an engine with one manager, and most tests write a small
 * file to a temporary folder and load it through that manager. Faulty files must raise an
 * AssetError carrying the file name and JSON path and leave the manager not ready. The start-up
 * tests go through the content folder instead, which an environment variable redirects, and a last
 * test loads the game's own file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/LocalizationManager.h"
#include "core/LocalizedLabel.h"
#include "core/StartupManager.h"
#include "core/SystemTracker.h"
#include "platform/assets/AssetError.h"
#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"

namespace kivo::testing {
namespace {

constexpr const char* kPlayStore =
    R"({"items": [{"key": "A", "value": "Play"}, {"key": "B", "value": "Store"}]})";

class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Done before the manager is created, since the tests expect this manager to be the
        // instance.
        SystemTracker::ClearAll();
        engine = std::make_unique<Engine>();
        manager =
            &engine->scene().CreateGameObject("Localization").AddComponent<LocalizationManager>();
    }
    void TearDown() override {
        engine.reset();
        // The variable belongs to the whole process, so a test that set it has to remove it, or
        // later tests would look for their content in this test's folder.
        if (restoreAssets) {
            unsetenv("KIVO_ASSETS_DIR");
        }
    }
    // Loads `json` written to a file of the temporary folder.
    void Load(const std::string& json, const char* name = "eng.json") {
        WriteFile(folder / name, json);
        manager->LoadLocalizedTextFrom(folder / name, name);
    }
    // The content folder of the start-up scene becomes the temporary folder.
    void UseTemporaryContent() {
        setenv("KIVO_ASSETS_DIR", folder.path().c_str(), 1);
        restoreAssets = true;
        // Start-up reads Localization/eng.json below the content folder, so the subfolder has to
        // be there before a test writes the file.
        std::filesystem::create_directories(folder / "Localization");
    }

    TempFolder folder;
    std::unique_ptr<Engine> engine;
    // Owned by its object in the engine's scene, so it must not be used once engine is reset.
    LocalizationManager* manager = nullptr;
    bool restoreAssets = false;
};

TEST_F(LocalizationTest, KeysGiveTheirTextsAndAnUnknownKeyTheMissingTextOnce) {
    Load(kPlayStore);
    ASSERT_TRUE(manager->GetIsReady());
    EXPECT_EQ(manager->GetLocalizedValue("A"), "Play");
    EXPECT_EQ(manager->GetLocalizedValue("B"), "Store");
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(manager->GetLocalizedValue("C"), "Localized text not found");
    }
    EXPECT_EQ(manager->GetLocalizedValue("D"), "Localized text not found");
    // Four failed lookups give two warnings, one for each distinct key: "C" is asked for three
    // times, as a label drawn each frame might do, but reported once.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"C\""));
}

TEST_F(LocalizationTest, ASecondLoadKeepsTheFirstTable) {
    Load(kPlayStore);
    Load(R"({"items": [{"key": "A", "value": "Go"}]})", "other.json");
    EXPECT_EQ(manager->GetLocalizedValue("A"), "Play");
    // The second file is well formed, yet neither its "Go" nor its size of one takes effect; both
    // entries of the first remain.
    EXPECT_EQ(manager->size(), 2u);
}

TEST_F(LocalizationTest, OnlyTheFirstManagerIsTheInstanceAndItOutlivesSceneLoads) {
    auto& second = engine->scene().CreateGameObject("Second").AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::instance(), manager);
    EXPECT_NE(&second, manager);
    // The next scene builds nothing, so a manager found after the load must have been carried over
    // from the old scene.
    engine->RegisterScene("Next", [](Scene&) {});
    engine->RunFrames(1);
    engine->LoadScene("Next");
    EXPECT_EQ(LocalizationManager::instance(), manager);
    // Two managers existed before the load and one is left, the first.
    EXPECT_EQ(engine->scene().FindObjectsOfType<LocalizationManager>(true).size(), 1u);
}

// One faulty file and the error it must raise. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits.
struct BadFile {
    const char* name;
    const char* json;
    const char* path;  // the JSON path the error names
};

class BadLocalizationFileTest : public LocalizationTest,
                                public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadLocalizationFileTest, FailsNamingTheFileAndPathAndIsNotReady) {
    const BadFile& bad = GetParam();
    // The file on disk and the name passed with it differ on purpose: the error must quote the
    // name that was passed, not the location on disk.
    WriteFile(folder / "eng.json", bad.json);
    try {
        manager->LoadLocalizedTextFrom(folder / "eng.json", "Localization/eng.json");
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), "Localization/eng.json");
        EXPECT_EQ(e.path(), bad.path) << e.what();
    }
    EXPECT_FALSE(manager->GetIsReady());
}

// The path is empty when the fault concerns the document as a whole, as with broken JSON or no
// items. Item positions count from zero, so "/items/1" is the second item, and a duplicate key is
// reported at its second occurrence.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadLocalizationFileTest,
    ::testing::Values(
        BadFile{"NotJson", R"({"items": [)", ""}, BadFile{"NoItems", R"({})", ""},
        BadFile{"ItemsNotArray", R"({"items": {}})", "/items"},
        BadFile{"ValueMissing", R"({"items": [{"key": "A", "value": "x"}, {"key": "B"}]})",
                "/items/1"},
        BadFile{"ValueNotText", R"({"items": [{"key": "A", "value": 3}]})", "/items/0/value"},
        BadFile{"DuplicateKey",
                R"({"items": [{"key": "A", "value": "x"}, {"key": "A", "value": "y"}]})",
                "/items/1/key"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LocalizationTest, AMissingFileFailsNamingIt) {
    try {
        // The file is never written, so opening it is what fails; the error still has to carry the
        // passed name.
        manager->LoadLocalizedTextFrom(folder / "none.json", "Localization/eng.json");
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), "Localization/eng.json");
    }
    EXPECT_FALSE(manager->GetIsReady());
}

TEST_F(LocalizationTest, LabelsShowTheirTextAndAnEmptyKeyIsAnErrorKeepingTheText) {
    Load(kPlayStore);
    GameObject& screen = engine->scene().CreateGameObject("Screen");
    auto& play = screen.AddComponent<ui::Text>();
    screen.AddComponent<LocalizedLabel>().localization.key = "A";
    GameObject& other = engine->scene().CreateGameObject("Other");
    auto& authored = other.AddComponent<ui::Text>();
    authored.text = "authored";
    // The key stays empty here, which must log an error and leave "authored" in place instead of
    // showing the missing text.
    other.AddComponent<LocalizedLabel>();
    LogCapture log;
    // Labels fill in their text while a frame runs, not when they are added, which is why the key
    // could be set after AddComponent above.
    engine->RunFrames(1);
    EXPECT_EQ(play.text, "Play");
    EXPECT_EQ(authored.text, "authored");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Attemted to use localized text with empty key."));
}

TEST_F(LocalizationTest, StartUpLoadsTheTableThenTheNamedScene) {
    UseTemporaryContent();
    WriteFile(folder / "Localization/eng.json", kPlayStore);
    bool built = false;
    engine->RegisterScene("Game", [&](Scene&) { built = true; });
    auto& startup = engine->scene().CreateGameObject("Startup").AddComponent<StartupManager>();
    startup.sceneNameToMoveWhenReady = "Game";
    // One frame has to be enough to load the table, find it ready and move on to the named scene.
    engine->RunFrames(1);
    EXPECT_TRUE(built);
    EXPECT_EQ(engine->scene().name(), "Game");
    // Read through the static lookup after the scene change, so the table must have survived it.
    EXPECT_EQ(LocalizationManager::Text("B"), "Store");
}

TEST_F(LocalizationTest, AStartUpWithABrokenFileShowsTheFaultAndStays) {
    UseTemporaryContent();
    // The only item has no value, so the fault lies at "/items/0".
    WriteFile(folder / "Localization/eng.json", R"({"items": [{"key": "A"}]})");
    bool built = false;
    engine->RegisterScene("Game", [&](Scene&) { built = true; });
    GameObject& object = engine->scene().CreateGameObject("Startup");
    auto& startup = object.AddComponent<StartupManager>();
    startup.sceneNameToMoveWhenReady = "Game";
    auto& error =
        engine->scene().CreateGameObject("Error", &object.transform()).AddComponent<ui::Text>();
    // Starts hidden, so that finding it active at the end shows the start-up switched it on.
    error.gameObject().SetActive(false);
    startup.errorLabel = &error;
    LogCapture log;
    // Several frames, to show that start-up does not move on later after the failure.
    engine->RunFrames(5);
    EXPECT_FALSE(built);
    EXPECT_TRUE(startup.failed());
    EXPECT_EQ(error.text, "Localization/eng.json: /items/0: missing value");
    EXPECT_TRUE(error.gameObject().activeSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Localization/eng.json: /items/0"));
}

TEST(ShippedLocalizationTest, TheGamesFileLoads) {
    SystemTracker::ClearAll();
    Engine engine;
    auto& manager =
        engine.scene().CreateGameObject("Localization").AddComponent<LocalizationManager>();
    // No content folder is redirected here, so this reads the file that goes with the game.
    manager.LoadLocalizedText(LocalizationManager::kFileName);
    EXPECT_TRUE(manager.GetIsReady());
    EXPECT_EQ(manager.GetLocalizedValue("play"), "PLAY");
}

}  // namespace
}  // namespace kivo::testing
