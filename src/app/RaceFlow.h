#pragma once

#include <functional>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {
struct AdMediationSettings;
class Engine;
class MatchmakingStatus;
class StartMatchCountDown;
}  // namespace kivo

namespace kivo::app {

// The level flow of the game until the main screen exists, for the desktop
// game and the headless simulator alike: once a level has been ready for
// startDelay seconds (its racers have reported their first progress), a tap
// (or autoStart) runs the matchmaking, then the countdown, then the race; once
// the result data is ready the next level follows after resultsSeconds or a tap,
// with an interstitial between the levels when the ads policy allows one. No
// race starts while a full-screen ad is shown.
//
// It acts in LateUpdate, after the frame's updates and routines, so result
// data that became ready in a frame is seen in that frame.
class RaceFlow : public Component {
  public:
    bool autoStart = false;
    float startDelay = 0.5f;
    float resultsSeconds = 3;

    enum class Phase { Waiting, Matchmaking, CountDown, Racing, Results };
    Phase phase() const { return phase_; }
    // Called after each change of phase: Matchmaking begins a level, Racing
    // starts its race, Results ends it (just before the next level is made)
    // and Waiting follows with the next level in place.
    std::function<void(Phase)> onPhaseChanged;

    void Start() override;
    void LateUpdate() override;

  private:
    void SetPhase(Phase phase);
    void OnResultScreenShowed(bool);

    Ref<MatchmakingStatus> matchmaking_;
    Ref<StartMatchCountDown> countDown_;
    Phase phase_ = Phase::Waiting;
    double readyAt_ = 0;
    bool resultsShown_ = false;
    double resultsAt_ = 0;
};

// How the game scene's level flow runs.
struct RaceFlowSetup {
    bool autoStart = false;
    // An Autopilot steers the player's runner.
    bool autopilot = false;
    float resultsSeconds = 3;
    // Scripts the ad-mediation stand-in (see GameSceneOptions::scriptAds).
    std::function<void(AdMediationSettings&)> scriptAds;
};

inline constexpr const char* kGameScene = "Game";

// Registers the game scene of the shipped content as kGameScene, with a
// RaceFlow (and an Autopilot when asked) on its object "RaceFlow".
void RegisterRaceScene(Engine& engine, const RaceFlowSetup& setup);

}  // namespace kivo::app
