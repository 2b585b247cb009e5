/*
 * Runs the sim and notifications commands inside the test process with their output captured, then
 * checks what they printed and stored. The data folder links the steps: a test may prepare
 * preferences in it, run a sim on it, and then read the analytics file or list the notifications
 * from the same folder. Temporary folders keep the cases apart. The text format is tested on its
 * own with records built by hand and a fixed current time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/NotificationsCommand.h"
#include "app/SimCommand.h"
#include "platform/assets/Assets.h"
#include "platform/base/Log.h"
#include "platform/devices/Analytics.h"
#include "platform/prefs/PreferencesStore.h"
#include "support/CommandOutput.h"
#include "support/TempFolder.h"

namespace kivo::app {
namespace {

using kivo::testing::ReadFile;
using kivo::testing::RunWithCapturedOutput;
using kivo::testing::TempFolder;
using Json = nlohmann::json;

// Expects one JSON document on each line. Json::parse throws on a blank or malformed line, which
// fails the calling test; a newline at the very end adds no extra line.
std::vector<Json> JsonLines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(Json::parse(line));
    }
    return out;
}

// The shipped application key of the ad-mediation SDK.
std::string ApplicationKey() {
    // An entry missing from the parsed object would come out as null, and converting that to
    // std::string throws, so a renamed setting fails the test instead of giving an empty key.
    return Json::parse(
        ReadFile(Assets::Path("tuning.json")))["MediationAdsHolder"]["ANDROID_APP_ID"];
}

TEST(DeviceServicesCommandTest, ASimReportsItsLevelsSchedulesTheRemindersAndKeepsTheKeyToItself) {
    TempFolder data;
    SimOptions options;
    options.levels = 5;
    options.seed = 1;
    options.dataDir = data.path().string();
    // Must exist before the command runs, because its records are searched for the key at the end.
    LogCapture log;
    auto run = RunWithCapturedOutput(RunSimCommand, options);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    const std::string analytics = ReadFile(data / AnalyticsLog::kFileName);
    std::vector<std::string> events;
    for (const Json& line : JsonLines(analytics)) {
        // Keeps only the lines of the "events" sdk and joins a level parameter to the name, so
        // starting level 3 becomes "level_start 3".
        if (line["sdk"] == "events") {
            std::string name = line["name"];
            if (line["parameters"].contains("level")) {
                name += " " + line["parameters"]["level"].dump();
            }
            events.push_back(name);
        }
    }
    // The whole sequence is compared, so a missing, repeated or reordered event fails. Five levels
    // give 2 + 5 * 3 = 17 entries.
    std::vector<std::string> expected{"game_start", "main_menu"};
    for (int level = 1; level <= 5; ++level) {
        expected.push_back("level_start " + std::to_string(level));
        expected.push_back("level_complete " + std::to_string(level));
        expected.push_back("main_menu");
    }
    EXPECT_EQ(events, expected);

    // A separate command reads the same folder, so the reminders must have been stored by the sim
    // and not just held in memory.
    NotificationsOptions list;
    list.dataDir = data.path().string();
    list.json = true;
    auto listed = RunWithCapturedOutput(RunNotificationsCommand, list);
    ASSERT_EQ(listed.status, 0) << listed.err;
    const Json doc = Json::parse(listed.out);
    ASSERT_EQ(doc["channels"].size(), 1u);
    EXPECT_EQ(doc["channels"][0]["id"], "com.quillfen.kivo.notification");
    ASSERT_EQ(doc["notifications"].size(), 3u);
    for (const Json& n : doc["notifications"]) {
        EXPECT_TRUE(n["pending"]) << n;
        EXPECT_FALSE(n["title"].get<std::string>().empty());
    }

    const std::string key = ApplicationKey();
    // Checked before the searches, since not finding a wrong or shortened key would prove nothing.
    ASSERT_EQ(key.size(), 8u);
    EXPECT_EQ(analytics.find(key), std::string::npos);
    // Makes sure the loop below has records to search; with an empty log it would pass without
    // testing anything.
    ASSERT_GT(log.Records().size(), 10u);
    for (const LogRecord& r : log.Records()) {
        EXPECT_EQ(r.text.find(key), std::string::npos) << r.text;
    }
    EXPECT_EQ(run.out.find(key), std::string::npos);
    EXPECT_EQ(run.err.find(key), std::string::npos);
}

TEST(DeviceServicesCommandTest, InterstitialsComeBetweenLevelsFromTheEnableLevelAsTheScriptFills) {
    struct Case {
        SimAds ads;
        int from;  // the stored level the run starts at
        int interstitials;
    };
    // Leaving level 8's results the level system holds 9, below the enable
    // level; after level 9 it holds 10. The interstitial comes with the coins
    // taken without an ad: a run that watches the rewarded ad for them meets none.
    const Case cases[] = {
        {SimAds::Watch, 9, 0}, {SimAds::Skip, 9, 1}, {SimAds::None, 9, 0}, {SimAds::Skip, 8, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(k.ads) << " from " << k.from);
        TempFolder data;
        // Has to be written before the sim runs, as this stored value decides where the run
        // starts.
        PreferencesStore::Open(data.path())->SetInt("CurrentLevel", k.from);
        SimOptions options;
        // One level per case means one passage between levels. Starting at 9 the level system then
        // holds 10 and Skip meets one interstitial; starting at 8 it holds 9 and Skip meets none.
        options.levels = 1;
        options.seed = 3;
        options.dataDir = data.path().string();
        options.json = true;
        options.ads = k.ads;
        auto run = RunWithCapturedOutput(RunSimCommand, options);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(Json::parse(run.out)["summary"]["interstitials"], k.interstitials);
    }
}

TEST(DeviceServicesCommandTest, NotificationsOfAFolderWithoutAnyListNothing) {
    TempFolder data;
    NotificationsOptions options;
    // This folder is never created, yet listing it must succeed with no output.
    options.dataDir = (data / "never-played").string();
    auto run = RunWithCapturedOutput(RunNotificationsCommand, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Now the folder holds a preferences store but no notifications, and the JSON form must still
    // print both arrays, empty.
    PreferencesStore::Open(data.path())->SetInt("CurrentLevel", 3);
    options.dataDir = data.path().string();
    options.json = true;
    run = RunWithCapturedOutput(RunNotificationsCommand, options);
    EXPECT_EQ(run.status, 0) << run.err;
    // Both sides are parsed so that spacing and key order do not affect the comparison.
    EXPECT_EQ(Json::parse(run.out), Json::parse(R"({"channels":[],"notifications":[]})"));
}

TEST(DeviceServicesCommandTest, TheTextListShowsEachNotificationsLocalFireTime) {
    const std::vector<NotificationChannel> channels{{"c.id", "Default Channel", "Generic", 3}};
    std::vector<ScheduledNotification> scheduled(2);
    scheduled[0] = {1, "c.id", {"Title \"one\"", "text", 1000, std::nullopt}, 0};
    scheduled[1] = {2, "c.id", {"Two", "more", 3000, std::nullopt}, 0};
    // The current time, 2000, lies between the fire times 1000 and 3000, so the first entry must
    // be listed as past and the second as pending.
    const std::string text = FormatNotificationsText(channels, scheduled, 2000);
    EXPECT_NE(text.find("channel c.id  \"Default Channel\"  \"Generic\"  importance 3"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("   1  1970-01-01T"), std::string::npos) << text;
    // Quotes inside a title are escaped in the listing: the text searched for reads "Title
    // \"one\"" with its backslashes.
    EXPECT_NE(text.find("past     c.id  \"Title \\\"one\\\"\"  \"text\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("pending  c.id  \"Two\""), std::string::npos) << text;
}

}  // namespace
}  // namespace kivo::app
