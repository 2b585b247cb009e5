#pragma once

#include <cstdint>

#include "platform/base/Enum.h"
#include "platform/devices/Analytics.h"
#include "platform/object/Component.h"

namespace kivo {

// Stored by the analytics controller: when the player was first reported
// (ISO 8601 local date and time with its offset), whether that is stored, and
// how many times the controller has started.
KIVO_ENUM(AnalyticsLocalPreferenceKyes, RegistrationDate = 0, IsRegistered = 1, SessionNumber = 2)

// Reports the player's progress and the screens' actions to the two
// analytics SDKs: "game_start" before the first frame, "main_menu", the level
// starts and completions (with the level and the time spent) and the
// AnalyticsEvent design events. Every report to the event SDK is logged as
// information, prefixed "AnalyticsTest".
class AnalyticsController : public Component {
  public:
    // Whole days (elapsed time, truncated) since the registration; the first
    // call of an installation registers the player and returns 0. A stored
    // date that cannot be read is logged and replaced by now.
    int DaysSinceRegistration();
    // The stored start count, raised by one.
    int GetSessionCount();
    // "days since reg" and "days_since_reg".
    AnalyticsParameters DefaultParameters();

    int64_t startLevelTimeStamp() const { return startLevelTimeStamp_; }

    void Start() override;

  private:
    void OnMainMenu();
    void OnLevelStarted(int level);
    void OnLevelCompleted(int newCurrentLevel);

    int64_t startLevelTimeStamp_ = 0;
};

}  // namespace kivo
