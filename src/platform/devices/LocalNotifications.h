#pragma once

// The local notification service of this platform: a stand-in of our own for
// a phone's notification centre. Channels and scheduled notifications are
// kept in the preferences database (tables of their own beside the
// preferences, parameterised statements only), so they last as long as the
// player's data and `kivo notifications` can list them. Nothing is shown on
// this platform when a notification falls due. Frame thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class PreferencesStore;

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // the service's default importance

    bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
    std::string title;
    std::string text;
    // When it fires: seconds since 1970-01-01 00:00:00 UTC.
    int64_t fireTime = 0;
    // Seconds between repeats; none for a single notification.
    std::optional<int64_t> repeatInterval;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    LocalNotification notification;
    // When it was handed to the service.
    int64_t scheduledAt = 0;
};

class LocalNotifications {
  public:
    // Registers a channel, or updates the one with the same identifier.
    // False (logged) when the store refuses.
    static bool RegisterChannel(const NotificationChannel& channel);
    // Schedules `notification` on a registered channel and returns its
    // identifier; nothing (logged as an error) for an unknown channel or when
    // the store refuses. A fire time in the past is kept as given.
    static std::optional<int> SendNotification(const LocalNotification& notification,
                                               const std::string& channelId);
    // Removes a scheduled notification; false when there is none with `id`.
    static bool Cancel(int id);

    static std::vector<NotificationChannel> Channels();
    // In the order of their fire times.
    static std::vector<ScheduledNotification> Scheduled();
    // The same from `store`, reading only (a store that never held any has none).
    static std::vector<NotificationChannel> Channels(const PreferencesStore& store);
    static std::vector<ScheduledNotification> Scheduled(const PreferencesStore& store);
};

}  // namespace kivo
