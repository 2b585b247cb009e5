/*
 * Checks how the manager turns its list into scheduled local notifications, and that it does so
 * once per installation. The tests fix the clock and the time zone, launch an engine with a list
 * and read back what LocalNotifications holds. The scheduled entries and the setup flag are kept
 * in the Preferences database, which outlives an engine. A second Launch() therefore plays a
 * restart of the app, while OpenInMemory() plays a new installation.
 */
#include "services/PushNotificationsManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "core/GameDataRepository.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalTime.h"
#include "platform/base/Log.h"
#include "platform/devices/LocalNotifications.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "support/TimeZone.h"

namespace kivo::testing {
namespace {

// The members run text, title, hour, days ahead, minute: this one asks for 19:30, one day ahead.
const NotificationData kEvening{"Your race is waiting", "Come back!", 19, 1, 30};

class PushNotificationsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Preferences::OpenInMemory(); }
    void TearDown() override {
        // The engine is gone by now, so nothing is still running when the clock and the database
        // change under it.
        engine.reset();
        Clock::ClearNowForTests();
        Preferences::OpenInMemory();
    }
    // A start of the game scene with `list`.
    void Launch(std::vector<NotificationData> list) {
        // On a second call the new engine is built before the assignment destroys the old one, so
        // for a moment both exist.
        engine = std::make_unique<Engine>();
        Scene& scene = engine->scene();
        {
            Scene::ConstructionScope scope(scene);
            auto& m =
                scene.CreateGameObject("Notifications").AddComponent<PushNotificationsManager>();
            m.settings.notificationDatas = std::move(list);
        }
        // One frame is enough for the manager to have scheduled its list, so tests can read the
        // result straight after Launch().
        engine->RunFrames(1);
    }
    // Keeps the order of Scheduled(), which goes by fire time and not by place in the list: 08:00
    // today comes before an evening entry that was listed first.
    std::vector<std::string> FireTimes() {
        std::vector<std::string> out;
        for (const auto& n : LocalNotifications::Scheduled()) {
            out.push_back(LocalTime::FormatLocal(n.notification.fireTime));
        }
        return out;
    }

    // A member, so that the zone holds for the whole test. Hours and minutes are local time, and
    // the expected strings carry this zone's +02:00 of May.
    ScopedTimeZone berlin{kBerlin};
    std::unique_ptr<Engine> engine;
};

TEST_F(PushNotificationsManagerTest, OneDayAt1930FiresTheNextDayAt1930LocalTime) {
    // The first moment, the middle and the last second of one day. Days are counted by local date
    // and not as 24 hours: the wait is 43 h 30 min from the first and 19 h 30 min 1 s from the
    // last.
    for (const char* at :
         {"2026-05-05T00:00:00+02:00", "2026-05-05T10:00:00+02:00", "2026-05-05T23:59:59+02:00"}) {
        SCOPED_TRACE(at);
        // A new database for each round, as the setup flag left by the round before would stop the
        // manager from scheduling.
        Preferences::OpenInMemory();
        Clock::SetNowForTests(*LocalTime::Parse(at));
        Launch({kEvening});
        EXPECT_EQ(FireTimes(), std::vector<std::string>{"2026-05-06T19:30:00+02:00"});
        auto n = LocalNotifications::Scheduled().at(0);
        EXPECT_EQ(n.notification.title, "Come back!");
        EXPECT_EQ(n.notification.text, "Your race is waiting");
        EXPECT_FALSE(n.notification.repeatInterval);
        EXPECT_EQ(n.channelId, "com.quillfen.kivo.notification");
        EXPECT_EQ(
            LocalNotifications::Channels(),
            (std::vector<NotificationChannel>{{"com.quillfen.kivo.notification", "Default Channel",
                                               "Generic notifications", 3}}));
        EXPECT_TRUE(GameDataRepository<GameDataKeys>::GetBool(GameDataKeys::IsNotificationSetup));
    }
}

TEST_F(PushNotificationsManagerTest, TheListIsScheduledOncePerInstallation) {
    Clock::SetNowForTests(*LocalTime::Parse("2026-05-05T10:00:00+02:00"));
    // The second entry is 0 days ahead at 08:00, two hours before the fixed 10:00. It keeps that
    // past time and is not moved to the next day.
    const std::vector<NotificationData> list{kEvening, {"m", "t", 8, 0, 0}, {"m", "t", 12, 7, 0}};
    Launch(list);
    EXPECT_EQ(FireTimes(),
              (std::vector<std::string>{"2026-05-05T08:00:00+02:00",  // already past today
                                        "2026-05-06T19:30:00+02:00", "2026-05-12T12:00:00+02:00"}));
    // Three days on, two of the three fire times have passed, yet their entries are still listed;
    // a second scheduling would make the count 6.
    Clock::AdvanceForTests(3 * 86400);
    Launch(list);
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 3u) << "a second start schedules nothing";
}

TEST_F(PushNotificationsManagerTest, AFailurePartWayLeavesNothingAndTheNextStartSchedulesAllOnce) {
    Clock::SetNowForTests(*LocalTime::Parse("2026-05-05T10:00:00+02:00"));
    LocalNotifications::Channels();  // the service's tables exist
    sqlite3* db = Preferences::Current().database();
    // The trigger refuses the second entry, after the first has gone in. An empty list afterwards
    // shows that the entries are stored together or not at all.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON notifications "
                           "WHEN NEW.title = 'second' BEGIN SELECT RAISE(ABORT, 'full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::vector<NotificationData> list{
        {"m", "first", 9, 1, 0}, {"m", "second", 9, 2, 0}, {"m", "third", 9, 3, 0}};
    LogCapture log;
    Launch(list);
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_FALSE(GameDataRepository<GameDataKeys>::GetBool(GameDataKeys::IsNotificationSetup));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the next start tries again"));

    // Same database, with the obstacle removed. As the flag was never set, the next start goes
    // through the whole list again.
    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    Launch(list);
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 3u);
    EXPECT_TRUE(GameDataRepository<GameDataKeys>::GetBool(GameDataKeys::IsNotificationSetup));
}

}  // namespace
}  // namespace kivo::testing
