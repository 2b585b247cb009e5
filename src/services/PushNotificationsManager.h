#pragma once

#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace kivo {

// One reminder: fired daysToWaitBeforeTrigger days after today, at
// hourWhenTrigger:minutesWhenTrigger local time.
struct NotificationData {
    std::string message;
    std::string title;
    int hourWhenTrigger = 0;
    int daysToWaitBeforeTrigger = 0;
    int minutesWhenTrigger = 0;

    template <typename Fields>
    void Describe(Fields& field) {
        field("message", message);
        field("title", title);
        field("hourWhenTrigger", hourWhenTrigger);
        field("daysToWaitBeforeTrigger", daysToWaitBeforeTrigger);
        field("minutesWhenTrigger", minutesWhenTrigger);
    }
};

// PushNotificationsManager's settings; a scene reads them from its tuning
// file's "PushNotificationsManager" section: the reminders and the channel
// they are sent on.
struct PushNotificationsManagerSettings {
    std::vector<NotificationData> notificationDatas;
    std::string channelId = "com.quillfen.kivo.notification";
    std::string channelName = "Default Channel";
    std::string channelDescription = "Generic notifications";

    template <typename Fields>
    void Describe(Fields& field) {
        field("notificationDatas", notificationDatas);
        field("channelId", channelId);
        field("channelName", channelName);
        field("channelDescription", channelDescription);
    }
};

// Schedules the reminder list with the device's local notification service
// once per installation (GameDataKeys::IsNotificationSetup). When an entry
// cannot be scheduled, the ones scheduled in this start are cancelled and the
// flag stays unset, so the next start schedules the whole list once.
class PushNotificationsManager : public Component {
  public:
    PushNotificationsManagerSettings settings;

    void Start() override;

  private:
    // The scheduled notification's identifier; -1 when it could not be scheduled.
    int SetupNotification(const NotificationData& data);
};

}  // namespace kivo
