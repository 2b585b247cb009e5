/*
 * Schedules the configured reminders in list order, all or nothing. Start leaves at once when the
 * saved flag is set; otherwise it passes each entry to SetupNotification and collects the
 * identifiers, which it needs to undo a partial run.
 */
#include "services/PushNotificationsManager.h"

#include "core/GameDataRepository.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalTime.h"
#include "platform/base/Log.h"
#include "platform/devices/LocalNotifications.h"

namespace kivo {

void PushNotificationsManager::Start() {
    if (GameDataRepository<GameDataKeys>::GetBool(GameDataKeys::IsNotificationSetup)) {
        return;
    }
    std::vector<int> scheduled;
    for (const NotificationData& data : settings.notificationDatas) {
        const int id = SetupNotification(data);
        // If the third of five entries fails, the first two are cancelled and the last two not
        // tried. Without the cancelling, the next start would schedule the first two a second
        // time.
        if (id < 0) {
            for (int done : scheduled) {
                LocalNotifications::Cancel(done);
            }
            Log::Error(
                "Notifications: the reminders are not scheduled; the next start tries again");
            return;
        }
        scheduled.push_back(id);
    }
    // An empty list gets here too and counts as set up.
    GameDataRepository<GameDataKeys>::SaveBool(GameDataKeys::IsNotificationSetup, true);
}

int PushNotificationsManager::SetupNotification(const NotificationData& data) {
    if (!LocalNotifications::RegisterChannel(
            {settings.channelId, settings.channelName, settings.channelDescription, 3})) {
        return -1;
    }
    LocalNotification notification;
    notification.title = data.title;
    notification.text = data.message;
    notification.fireTime =
        LocalTime::LocalMidnightPlus(Clock::UtcNowSeconds(), data.daysToWaitBeforeTrigger,
                                     data.hourWhenTrigger, data.minutesWhenTrigger);
    return LocalNotifications::SendNotification(notification, settings.channelId).value_or(-1);
}

}  // namespace kivo
