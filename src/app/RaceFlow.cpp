/*
 * Moves a level through its phases: LateUpdate takes the steps that wait on time or a tap, while
 * the listeners added in Start advance the flow when the matchmaking and the countdown end. The
 * result event only records a flag and a time, which LateUpdate turns into the Results phase.
 * RegisterRaceScene registers the builder that puts this flow into the game scene.
 */
#include "app/RaceFlow.h"

#include "app/Autopilot.h"
#include "app/SaveNotice.h"
#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "match/MatchmakingStatus.h"
#include "match/StartMatchCountDown.h"
#include "platform/devices/AdMediation.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/time/Time.h"
#include "scene/GameSceneBuilder.h"
#include "services/AdsController.h"

namespace kivo::app {

namespace {

// Counts only touches that begin in this frame, so a finger still held from an earlier frame does
// not skip a phase.
bool Tapped() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        if (Input::GetTouch(i).phase == TouchPhase::Began) {
            return true;
        }
    }
    return false;
}

}  // namespace

void RaceFlow::Start() {
    readyAt_ = Time::timeAsDouble();
    matchmaking_ = scene().FindObjectOfType<MatchmakingStatus>(true);
    countDown_ = scene().FindObjectOfType<StartMatchCountDown>(true);
    if (MatchmakingStatus* m = matchmaking_.get()) {
        m->onMatchMakingFinished.AddListener([this] {
            SetPhase(Phase::CountDown);
            if (StartMatchCountDown* c = countDown_.get()) {
                c->StartCountDown();
            }
        });
    }
    if (StartMatchCountDown* c = countDown_.get()) {
        c->onCountDownFinished.AddListener([this] {
            if (GameManager* manager = GameManager::Instance()) {
                manager->StartGame();
            }
            SetPhase(Phase::Racing);
        });
    }
    GameEventsSystem<GameManager::Event, bool>::Instance().Subscribe(
        GameManager::Event::ResultScreenShowed, {this, &RaceFlow::OnResultScreenShowed}, true);
}

// Stores the phase before calling out, so a callback that asks phase() gets the new one.
void RaceFlow::SetPhase(Phase phase) {
    phase_ = phase;
    if (onPhaseChanged) {
        onPhaseChanged(phase);
    }
}

void RaceFlow::OnResultScreenShowed(bool) {
    resultsShown_ = true;
    resultsAt_ = Time::timeAsDouble();
}

void RaceFlow::LateUpdate() {
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        return;
    }
    const double now = Time::timeAsDouble();
    // A full-screen ad covers the game: the next race waits for its close.
    if (phase_ == Phase::Waiting && manager->GetGameState() == GameState::WaitingToStart &&
        now >= readyAt_ + startDelay && !AdMediation::fullScreen() && (autoStart || Tapped())) {
        if (MatchmakingStatus* m = matchmaking_.get()) {
            SetPhase(Phase::Matchmaking);
            m->StartMatchmaking();
        }
    }
    // Accepted from any other phase, so the results are not lost if they come before Racing was
    // set.
    if (resultsShown_ && phase_ != Phase::Results) {
        SetPhase(Phase::Results);
    }
    // May follow in the same call as the block above. With results at 40 s and resultsSeconds 3,
    // the flow moves on in the first frame at 43 s or later, or at a tap.
    if (phase_ == Phase::Results && (now >= resultsAt_ + resultsSeconds || Tapped())) {
        // Left set, the flag would send the next frame straight back to Results.
        resultsShown_ = false;
        // Leaving the results without a reward, as the result screen's
        // no-thanks choice does: an interstitial when the ads policy allows.
        if (AdsController* ads = manager->GetAds()) {
            ads->ShowInterstitial();
        }
        manager->ContinueToNextLevel();
        // Restarts the startDelay wait for the level just made.
        readyAt_ = Time::timeAsDouble();
        SetPhase(Phase::Waiting);
    }
}

void RegisterRaceScene(Engine& engine, const RaceFlowSetup& setup) {
    GameSceneOptions game;
    game.tuningFile = DefaultTuningFile();
    game.course = LoadCourse();
    game.scriptAds = setup.scriptAds;
    // Captures copies, since the builder outlives this call and its `setup` reference.
    engine.RegisterScene(kGameScene, [game, setup](Scene& scene) {
        BuildGameScene(scene, game);
        AddSaveNotice(scene);
        GameObject& flowObject = scene.CreateGameObject("RaceFlow");
        RaceFlow& flow = flowObject.AddComponent<RaceFlow>();
        flow.autoStart = setup.autoStart;
        flow.resultsSeconds = setup.resultsSeconds;
        // After the flow, so it steers by the state the flow leaves each frame.
        if (setup.autopilot) {
            flowObject.AddComponent<Autopilot>();
        }
    });
}

}  // namespace kivo::app
