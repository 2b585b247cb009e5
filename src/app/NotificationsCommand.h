#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/LocalNotifications.h"

namespace kivo::app {

struct NotificationsOptions {
    std::optional<std::string> dataDir;
    bool json = false;
};

// The channels, then one line per scheduled notification: its identifier, its
// local fire time (ISO 8601 with the offset), whether it is still to come at
// `now`, its channel, title and text.
std::string FormatNotificationsText(const std::vector<NotificationChannel>& channels,
                                    const std::vector<ScheduledNotification>& scheduled,
                                    int64_t now);
// One JSON object: {"channels": [...], "notifications": [...]}.
std::string FormatNotificationsJson(const std::vector<NotificationChannel>& channels,
                                    const std::vector<ScheduledNotification>& scheduled,
                                    int64_t now);

// `kivo notifications`: lists the notification channels and the scheduled
// notifications kept in the data folder, reading only. Exit status as
// `kivo prefs`: 0, 2 for a data folder that cannot be found, 1 for a store
// that cannot be read.
int RunNotificationsCommand(const NotificationsOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kivo::app
