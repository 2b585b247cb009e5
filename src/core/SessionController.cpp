/*
 * Counts play sessions in stored data and decides when a return from the background begins a new
 * one. Start always opens a session; after that, losing focus stores the time and regaining it
 * compares that time with now. Pause events take the same path with the flag inverted.
 */
#include "core/SessionController.h"

#include <cstdlib>

#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "platform/base/Clock.h"

namespace kivo {

namespace {
using Sessions = GameDataRepository<SessionData>;
}

int SessionController::Now() {
    return static_cast<int>(Clock::UtcNowSeconds());
}

void SessionController::Start() {
    // A time left by an earlier run would otherwise be measured at the first focus.
    Sessions::SaveInt(SessionData::WentBackgroundTimeStamp, 0);
    sessionId_ = Sessions::GetInt(SessionData::CurrentSessionId, 0);
    StartNewSession();
}

void SessionController::StartNewSession() {
    ++sessionId_;
    Sessions::SaveInt(SessionData::CurrentSessionId, sessionId_);
    int now = Now();
    // Handlers run before the new start time is saved, so they still read the previous session's.
    GameEventsSystem<SessionEvent, int>::Instance().Raise(SessionEvent::SessionStarted, sessionId_);
    Sessions::SaveInt(SessionData::TimestampSessionStarted, now);
}

void SessionController::OnApplicationPause(bool paused) {
    OnApplicationFocus(!paused);
}

void SessionController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        Sessions::SaveInt(SessionData::WentBackgroundTimeStamp, Now());
        return;
    }
    int wentBackground = Sessions::GetInt(SessionData::WentBackgroundTimeStamp, 0);
    // Zero means no departure is pending, so a second focus event for the same return does
    // nothing.
    if (wentBackground == 0) {
        return;
    }
    Sessions::SaveInt(SessionData::WentBackgroundTimeStamp, 0);
    // The absolute value keeps a clock that was set back from giving a negative absence.
    long long away = std::llabs(static_cast<long long>(Now()) - wentBackground);
    // With a setting of 5 the limit is 300 seconds, and an absence of exactly 300 starts a
    // session.
    if (away >=
        static_cast<long long>(settings.maxAllowedTimeInBackgroundWithoutStartingNewSession) * 60) {
        StartNewSession();
    }
}

}  // namespace kivo
