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
};

// Schedules the reminder list with the device's local notification service
// once per installation (GameDataKeys::IsNotificationSetup). When an entry
// cannot be scheduled, the ones scheduled in this start are cancelled and the
// flag stays unset, so the next start schedules the whole list once.
class PushNotificationsManager : public Component {
  public:
    // Settings of the scene.
    std::vector<NotificationData> notificationDatas;
    std::string channelId = "com.quillfen.kivo.notification";
    std::string channelName = "Default Channel";
    std::string channelDescription = "Generic notifications";

    void Start() override;

  private:
    // The scheduled notification's identifier; -1 when it could not be scheduled.
    int SetupNotification(const NotificationData& data);
};

}  // namespace kivo
