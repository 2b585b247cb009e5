/*
 * Checks that notification channels and scheduled notifications are stored, ordered, cancelled and
 * kept across a reopening. They live in the store that Preferences opens, so the fixture opens an
 * in-memory one before each test. A channel has to be registered before a notification can be sent
 * to it.
 */
#include "platform/devices/LocalNotifications.h"

#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/prefs/Preferences.h"
#include "support/TempFolder.h"

namespace kivo::testing {
namespace {

const NotificationChannel kChannel{"com.example.channel", "Default Channel",
                                   "Generic notifications", 3};

class LocalNotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Preferences::OpenInMemory();
        Clock::SetNowForTests(1000);
    }
    void TearDown() override {
        // Replaces a store that a test opened in a folder and drops what the test wrote.
        Preferences::OpenInMemory();
        Clock::ClearNowForTests();
    }
};

TEST_F(LocalNotificationsTest, AChannelRegisteredAgainIsTheSameChannel) {
    EXPECT_TRUE(LocalNotifications::RegisterChannel(kChannel));
    NotificationChannel renamed = kChannel;
    renamed.name = "Reminders";
    EXPECT_TRUE(LocalNotifications::RegisterChannel(renamed));
    // The id decides: the second call replaces the name instead of adding a channel.
    EXPECT_EQ(LocalNotifications::Channels(), std::vector<NotificationChannel>{renamed});
}

TEST_F(LocalNotificationsTest, NotificationsAreKeptAsGivenInFireOrder) {
    LocalNotifications::RegisterChannel(kChannel);
    LocalNotification later{"Later", "second", 5000, std::nullopt};
    // Texts reach the store as values, never as statement text.
    LocalNotification sooner{"It's 'quoted'", "x'); DROP TABLE notifications; --", 2000, 86400};
    // The later one is sent first, so the order checked below follows the fire times 2000 and
    // 5000, not the order of sending.
    auto a = LocalNotifications::SendNotification(later, kChannel.id);
    auto b = LocalNotifications::SendNotification(sooner, kChannel.id);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    auto all = LocalNotifications::Scheduled();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, *b);
    EXPECT_EQ(all[0].notification.title, sooner.title);
    EXPECT_EQ(all[0].notification.text, sooner.text);
    EXPECT_EQ(all[0].notification.repeatInterval, 86400);
    EXPECT_EQ(all[0].channelId, kChannel.id);
    EXPECT_EQ(all[0].scheduledAt, 1000);
    EXPECT_EQ(all[1].notification.fireTime, 5000);
    EXPECT_FALSE(all[1].notification.repeatInterval);

    EXPECT_TRUE(LocalNotifications::Cancel(*a));
    EXPECT_FALSE(LocalNotifications::Cancel(*a));
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
}

TEST_F(LocalNotificationsTest, AnUnknownChannelIsRefused) {
    LogCapture log;
    // No channel was registered in this test; the notification is refused, not stored.
    EXPECT_FALSE(LocalNotifications::SendNotification({"t", "m", 1, std::nullopt}, "nope"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no channel \"nope\""));
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

TEST_F(LocalNotificationsTest, TheyLastInTheDataFolderBesideThePreferences) {
    TempFolder folder;
    ASSERT_TRUE(Preferences::Open(folder.path()));
    Preferences::SetInt("Level", 4);
    LocalNotifications::RegisterChannel(kChannel);
    LocalNotifications::SendNotification({"t", "m", 77, std::nullopt}, kChannel.id);
    Preferences::Close();

    // Starts before the reopening so that an error logged while opening is counted.
    LogCapture log;
    ASSERT_TRUE(Preferences::Open(folder.path()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "the store is not taken for damaged";
    EXPECT_EQ(Preferences::GetInt("Level", 0), 4);
    // Notifications and channels share the store but do not appear as preference entries.
    EXPECT_EQ(Preferences::Entries().size(), 1u);
    // Fire time 77 lies before the clock's 1000, yet the notification is kept and listed.
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    EXPECT_EQ(LocalNotifications::Scheduled()[0].notification.fireTime, 77);
    EXPECT_EQ(LocalNotifications::Channels().size(), 1u);
}

}  // namespace
}  // namespace kivo::testing
