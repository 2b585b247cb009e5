/*
 * Checks what the analytics controller reports, by reading back the JSON lines that the in-memory
 * analytics log collects. A test launches the controller, raises level or screen events on the
 * bus, and filters the lines by SDK and name. Launch can be called repeatedly to imitate further
 * starts of the application: it replaces the engine and empties the log but leaves the preferences
 * and the clock alone, so the registration date and the start count carry over. Time is pinned and
 * moves only when a test moves it, which makes the expected days and durations exact.
 */
#include "services/AnalyticsController.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/LevelData.h"
#include "core/SystemTracker.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalTime.h"
#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "services/AnalyticsEvent.h"
#include "support/TimeZone.h"

namespace kivo::testing {
namespace {

using Json = nlohmann::json;
using Keys = GameDataRepository<AnalyticsLocalPreferenceKyes>;

// 2026-05-05 21:00 in Berlin.
constexpr int64_t kNow = 1778007600;

// The controller on its own object, over in-memory preferences and analytics
// and a pinned clock; each Launch is a start of the application.
class AnalyticsControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        Preferences::OpenInMemory();
        AnalyticsLog::Close();
        Clock::SetNowForTests(kNow);
    }
    void TearDown() override {
        engine.reset();
        SystemTracker::ClearAll();
        AnalyticsLog::Close();
        Clock::ClearNowForTests();
    }

    AnalyticsController& Launch() {
        // The old engine goes first, so its objects are torn down before the shared systems are
        // cleared, and the new engine starts on cleared ones.
        engine.reset();
        SystemTracker::ClearAll();
        // Emptying the log here means that Reports sees only the latest start; without it
        // GameStart would find two reports after a second Launch.
        AnalyticsLog::Close();
        engine = std::make_unique<Engine>();
        Scene& scene = engine->scene();
        AnalyticsController* c;
        {
            Scene::ConstructionScope scope(scene);
            c = &scene.CreateGameObject("Analytics").AddComponent<AnalyticsController>();
        }
        engine->RunFrames(1);
        return *c;
    }
    // The event SDK's reports of `name`.
    std::vector<Json> Reports(const std::string& name, const char* sdk = "events") {
        std::vector<Json> out;
        for (const std::string& line : AnalyticsLog::MemoryLines()) {
            Json j = Json::parse(line);
            // The default covers lines that carry no name, which are then skipped instead of
            // making the lookup throw.
            if (j["sdk"] == sdk && j.value("name", "") == name) {
                out.push_back(j);
            }
        }
        return out;
    }
    Json GameStart() {
        auto r = Reports("game_start");
        // An ASSERT cannot be used in a function that returns a value, so the empty case is
        // handled by returning a null Json, and the caller's comparison fails as well.
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? Json() : r[0]["parameters"];
    }
    static void Level(LevelSystemEvent e, int payload) {
        GameEventsSystem<LevelSystemEvent, int>::Instance().Raise(e, payload);
    }

    // As a member it is in force before SetUp and until after TearDown. The +02:00 offset expected
    // in the stored registration date depends on it.
    ScopedTimeZone berlin{kBerlin};
    std::unique_ptr<Engine> engine;
};

TEST_F(AnalyticsControllerTest, TheFirstStartRegistersThePlayer) {
    LogCapture log;
    Launch();
    // Both sides are parsed JSON, so the order of the keys does not matter here, unlike in the log
    // text checked below.
    EXPECT_EQ(GameStart(), Json::parse(R"({"days since reg":0,"days_since_reg":0,"count":1})"));
    EXPECT_TRUE(Keys::GetBool(AnalyticsLocalPreferenceKyes::IsRegistered));
    EXPECT_EQ(Keys::GetString(AnalyticsLocalPreferenceKyes::RegistrationDate),
              "2026-05-05T21:00:00+02:00");
    EXPECT_TRUE(log.Contains(
        LogLevel::Info,
        R"(AnalyticsTest game_start {"days since reg":0,"days_since_reg":0,"count":1})"));
    // The SDK has to be initialised before anything is reported, so that call must be the first
    // line.
    EXPECT_EQ(Json::parse(AnalyticsLog::MemoryLines().front())["call"], "initialize");
}

TEST_F(AnalyticsControllerTest, DaysAreWholeDaysOfElapsedTimeNotCalendarDays) {
    struct Case {
        int64_t later;
        int days;
    };
    const Case cases[] = {
        {3 * 3600, 0},            // past midnight: the next calendar day, 3 hours on
        {24 * 3600 - 1, 0},       // a second short of a day
        {24 * 3600, 1},           // a day
        {47 * 3600, 1},           // nearly two
        {30 * 24 * 3600 + 5, 30}  // a month on
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.later);
        // New preferences make each case register afresh, which is why the count is 2 every time.
        Preferences::OpenInMemory();
        Clock::SetNowForTests(kNow);
        Launch();
        // The clock moves between the two starts, so the second one measures the gap. For 47 hours
        // that is 169200 / 86400 = 1.96 days, cut down to 1.
        Clock::SetNowForTests(kNow + k.later);
        Launch();
        EXPECT_EQ(GameStart()["days since reg"], k.days);
        EXPECT_EQ(GameStart()["days_since_reg"], k.days);
        EXPECT_EQ(GameStart()["count"], 2);
    }
}

TEST_F(AnalyticsControllerTest, AStoredDateThatCannotBeReadIsLoggedAndReplaced) {
    for (const char* stored : {"5/5/2026 9:00:00 PM", "", "garbage"}) {
        SCOPED_TRACE(stored);
        Preferences::OpenInMemory();
        // The player is marked as registered, so the controller takes the path that reads the
        // stored date instead of the one for a first start.
        Keys::SaveBool(AnalyticsLocalPreferenceKyes::IsRegistered, true);
        Keys::SaveString(AnalyticsLocalPreferenceKyes::RegistrationDate, stored);
        LogCapture log;
        Launch();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be read; registering again"));
        EXPECT_EQ(GameStart()["days since reg"], 0);
        // The replacement is the current time in a form that can be read back, so the next start
        // finds a usable date.
        EXPECT_EQ(LocalTime::Parse(Keys::GetString(AnalyticsLocalPreferenceKyes::RegistrationDate)),
                  kNow);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the second key reads the new date";
    }
}

TEST_F(AnalyticsControllerTest, ALevelStartAndCompletionAreReportedWithTheirLevel) {
    LogCapture log;
    AnalyticsController& c = Launch();
    Level(LevelSystemEvent::LevelStarted, 3);
    EXPECT_EQ(c.startLevelTimeStamp(), kNow);
    Clock::AdvanceForTests(42);
    // The payload is already one past the level just finished; the reports below must carry 3, not
    // 4.
    Level(LevelSystemEvent::LevelCompleted, 4);  // the level system now holds 4

    auto start = Reports("level_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["parameters"]["level"], 3);
    auto complete = Reports("level_complete");
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(
        complete[0]["parameters"],
        Json::parse(R"({"days since reg":0,"days_since_reg":0,"time_spent":42.0,"level":3})"));
    auto progression = Reports("3", "progression");
    // The progression SDK names these reports by the level number alone, so the start and the
    // completion share the name "3" and differ in status.
    ASSERT_EQ(progression.size(), 2u);
    EXPECT_EQ(progression[0]["status"], "Start");
    EXPECT_EQ(progression[1]["status"], "Complete");
    auto design = Reports("level_complete", "progression");
    ASSERT_EQ(design.size(), 1u);
    // The completion also goes to the progression SDK under its event name, with the same
    // parameters as the event report.
    EXPECT_EQ(design[0]["parameters"], complete[0]["parameters"]);
    EXPECT_TRUE(log.Contains(LogLevel::Info, R"(AnalyticsTest level_start {"days since reg":0)"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AnalyticsTest level complete 3 parameters {"));
}

TEST_F(AnalyticsControllerTest, TimeSpentWithoutAStartAndWhenTheClockWentBack) {
    Launch();
    Level(LevelSystemEvent::LevelCompleted, 2);
    // With no start recorded the start time counts as 0, so the time spent is the whole clock
    // value. It is reported as a float, which near this size moves in steps of 128: 1778007600
    // becomes 1778007552, hence the cast.
    EXPECT_EQ(Reports("level_complete").back()["parameters"]["time_spent"],
              static_cast<float>(kNow));
    Level(LevelSystemEvent::LevelStarted, 2);
    Clock::AdvanceForTests(-300);
    Level(LevelSystemEvent::LevelCompleted, 3);
    // The clock now stands 300 seconds before the start, and the negative difference is reported
    // as 0. The log still holds the earlier completion, so back() picks the new one.
    EXPECT_EQ(Reports("level_complete").back()["parameters"]["time_spent"], 0.0);
}

TEST_F(AnalyticsControllerTest, TheScreensActionsBecomeTheirReports) {
    struct Case {
        AnalyticsEvent event;
        const char* name;
        const char* sdk;
    };
    const Case cases[] = {
        {AnalyticsEvent::StoreOpened, "store_opened", "progression"},
        {AnalyticsEvent::StoreClosed, "store_closed", "progression"},
        {AnalyticsEvent::StorePurchasedCharacter, "purchased_character_in_store", "progression"},
        {AnalyticsEvent::MainMenu, "main_menu", "events"},
        {AnalyticsEvent::WinningScreenCollectedGems, "win_screen_collect_gems", "progression"},
        {AnalyticsEvent::WinningScreenCollectedGift, "win_screen_collect_gift", "progression"},
        {AnalyticsEvent::WinningScreenCollectedNewCharacter, "win_screen_collect_new_character",
         "progression"},
    };
    Launch();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameEventsSystem<AnalyticsEvent, bool>::Instance().Raise(k.event, true);
        auto r = Reports(k.name, k.sdk);
        ASSERT_EQ(r.size(), 1u);
        // Of these reports only the main menu's carries parameters.
        EXPECT_EQ(r[0].contains("parameters"), k.event == AnalyticsEvent::MainMenu);
    }
    // Two lines come from start-up, initialize and game_start, and one from each of the seven
    // cases, 9 in all. A screen action reported twice or to a second SDK would raise the total.
    EXPECT_EQ(AnalyticsLog::MemoryLines().size(), 2u + std::size(cases));
}

}  // namespace
}  // namespace kivo::testing
