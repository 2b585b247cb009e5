#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {
class MatchmakingStatus;
class StartMatchCountDown;
}  // namespace kivo

namespace kivo::app {

// The level flow of the desktop game until the main screen exists: a tap (or
// autoStart) runs the matchmaking, then the countdown, then the race; once
// the result data is ready the next level follows after resultsSeconds or a tap.
class RaceFlow : public Component {
  public:
    bool autoStart = false;
    float resultsSeconds = 3;

    enum class Phase { Waiting, Matchmaking, CountDown, Racing, Results };
    Phase phase() const { return phase_; }

    void Start() override;
    void Update() override;

  private:
    void OnResultScreenShowed(bool);

    Ref<MatchmakingStatus> matchmaking_;
    Ref<StartMatchCountDown> countDown_;
    Phase phase_ = Phase::Waiting;
    double resultsAt_ = 0;
};

}  // namespace kivo::app
