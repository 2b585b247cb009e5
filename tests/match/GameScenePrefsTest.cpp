#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/PrefsCommand.h"
#include "core/GameEventsSystem.h"
#include "core/LevelData.h"
#include "course/JewelEvent.h"
#include "match/GameSceneFixture.h"
#include "results/ResultScreen.h"
#include "screens/UIEvent.h"
#include "support/TempFolder.h"

namespace kivo::testing {
namespace {

std::string ListPrefs(const std::filesystem::path& folder) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int status = app::RunPrefsCommand({folder.string(), true}, out, err);
    EXPECT_EQ(status, 0);
    std::string text;
    std::rewind(out);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(out);
    std::fclose(err);
    return text;
}

using GameScenePrefsTest = GameSceneTest;

// One level played on the file store of a data folder: `kivo prefs` then
// lists what the game keeps, under the game's key texts.
TEST_F(GameScenePrefsTest, APlayedLevelLeavesItsKeysInTheDataFolder) {
    TempFolder data;
    ASSERT_TRUE(Preferences::Open(data.path()));
    Launch();
    manager().StartGame();
    GameEventsSystem<JewelEvent, int>::Instance().Raise(JewelEvent::Collected, 2);
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
        LevelSystemEvent::LevelCompleted, &player());
    GameEventsSystem<UIEvent, bool>::Instance().Raise(UIEvent::OnWinAnimationCameraEnd, true);
    RunFor(3.6f);
    manager().ContinueToNextLevel();
    Shutdown();
    Preferences::Close();

    nlohmann::json stored = nlohmann::json::parse(ListPrefs(data.path()));
    EXPECT_EQ(stored["IsFirstLaunch"], 0);
    EXPECT_EQ(stored["PlayerName"], "Player");
    // Two jewels, and the rate prompt's reward when level 2 came up.
    EXPECT_EQ(stored["CoinsCount"], 110);
    EXPECT_EQ(stored["CurrentLevel"], 2);
    EXPECT_EQ(stored["CurrentSessionId"], 1);
    EXPECT_EQ(stored["TimestampSessionStarted"], kNow);
    EXPECT_EQ(stored["WentBackgroundTimeStamp"], 0);
    EXPECT_EQ(stored["Pepper"], 1);                // the default character, open
    EXPECT_EQ(stored["IsSoundEnabled"], nullptr);  // read, never written
    EXPECT_EQ(stored["IsVibroEnabled"], nullptr);  // written once the settings screen opens
    EXPECT_EQ(stored["alreadyRated"], nullptr);    // the prompt is open, not answered
}

}  // namespace
}  // namespace kivo::testing
