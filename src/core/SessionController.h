#pragma once

#include "platform/base/Enum.h"
#include "platform/object/Component.h"

namespace kivo {

// Stored session bookkeeping (ints, read with default 0).
KIVO_ENUM(SessionData, CurrentSessionId = 0, TimestampSessionStarted = 1,
          WentBackgroundTimeStamp = 2)

// Raised (int bus) with the new session number.
KIVO_ENUM(SessionEvent, SessionStarted = 0)

// SessionController's tuning values; a scene reads them from its tuning file's "SessionController"
// section.
struct SessionControllerSettings {
    // Minutes.
    int maxAllowedTimeInBackgroundWithoutStartingNewSession = 5;

    template <typename Fields>
    void Describe(Fields& field) {
        field("maxAllowedTimeInBackgroundWithoutStartingNewSession",
              maxAllowedTimeInBackgroundWithoutStartingNewSession);
    }
};

// Counts play sessions: one starts with the game scene, and another when the
// player comes back after the application was away long enough.
class SessionController : public Component {
  public:
    SessionControllerSettings settings;

    int sessionId() const { return sessionId_; }

    void Start() override;
    // Losing the focus and going to the background count alike: the time
    // away runs from the later of them to the first return.
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

  private:
    void StartNewSession();
    static int Now();

    int sessionId_ = 0;
};

}  // namespace kivo
