/*
 * Lists the notification channels and scheduled notifications of a data folder as text rows or one
 * line of JSON. RunNotificationsCommand copies both lists out of the store through
 * ReadDataFolderStore, takes the time once and hands all three to one of the two formatters. The
 * formatters touch neither store nor clock: their result depends on their arguments and, for the
 * printed times, on the local time zone.
 */
#include "app/NotificationsCommand.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/PrefsCommand.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalTime.h"
#include "platform/base/Log.h"

namespace kivo::app {

namespace {

// Writes text as a JSON string literal: quotes and line breaks come out escaped, so a title with a
// newline still takes one row. Bytes that are not valid UTF-8 are replaced, where the default
// handler would throw.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string FormatNotificationsText(const std::vector<NotificationChannel>& channels,
                                    const std::vector<ScheduledNotification>& scheduled,
                                    int64_t now) {
    std::string text;
    for (const NotificationChannel& c : channels) {
        text += fmt::format("channel {}  {}  {}  importance {}\n", c.id, Quoted(c.name),
                            Quoted(c.description), c.importance);
    }
    for (const ScheduledNotification& n : scheduled) {
        // The comparison is strict: a notification due exactly at `now` already counts as past.
        text += fmt::format("{:>4}  {}  {:<7}  {}  {}  {}\n", n.id,
                            LocalTime::FormatLocal(n.notification.fireTime),
                            n.notification.fireTime > now ? "pending" : "past", n.channelId,
                            Quoted(n.notification.title), Quoted(n.notification.text));
    }
    return text;
}

std::string FormatNotificationsJson(const std::vector<NotificationChannel>& channels,
                                    const std::vector<ScheduledNotification>& scheduled,
                                    int64_t now) {
    using Json = nlohmann::ordered_json;
    Json doc = {{"channels", Json::array()}, {"notifications", Json::array()}};
    for (const NotificationChannel& c : channels) {
        doc["channels"].push_back({{"id", c.id},
                                   {"name", c.name},
                                   {"description", c.description},
                                   {"importance", c.importance}});
    }
    for (const ScheduledNotification& n : scheduled) {
        Json entry = {{"id", n.id},
                      {"channel", n.channelId},
                      {"title", n.notification.title},
                      {"text", n.notification.text},
                      {"fireTime", LocalTime::FormatLocal(n.notification.fireTime)},
                      {"pending", n.notification.fireTime > now},
                      {"scheduledAt", LocalTime::FormatLocal(n.scheduledAt)}};
        // Only repeating notifications get this key; a reader must take its absence as no repeat.
        if (n.notification.repeatInterval) {
            entry["repeatSeconds"] = *n.notification.repeatInterval;
        }
        doc["notifications"].push_back(entry);
    }
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

int RunNotificationsCommand(const NotificationsOptions& options, std::FILE* out, std::FILE* err) {
    Log::SetConsoleLevel(LogLevel::Warning);
    // Both lists stay empty when there is no folder or store to read. The status is then 0, so the
    // text output is empty and the JSON holds two empty arrays.
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    const int status =
        ReadDataFolderStore("notifications", options.dataDir, err, [&](const PreferencesStore& s) {
            channels = LocalNotifications::Channels(s);
            scheduled = LocalNotifications::Scheduled(s);
        });
    if (status != 0) {
        return status;
    }
    const int64_t now = Clock::UtcNowSeconds();
    fmt::print(out, "{}",
               options.json ? FormatNotificationsJson(channels, scheduled, now)
                            : FormatNotificationsText(channels, scheduled, now));
    return 0;
}

}  // namespace kivo::app
