#include "app/RaceFlow.h"

#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "match/MatchmakingStatus.h"
#include "match/StartMatchCountDown.h"
#include "platform/input/Input.h"
#include "platform/object/Scene.h"
#include "platform/time/Time.h"

namespace kivo::app {

namespace {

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
    matchmaking_ = scene().FindObjectOfType<MatchmakingStatus>(true);
    countDown_ = scene().FindObjectOfType<StartMatchCountDown>(true);
    if (MatchmakingStatus* m = matchmaking_.get()) {
        m->onMatchMakingFinished.AddListener([this] {
            phase_ = Phase::CountDown;
            if (StartMatchCountDown* c = countDown_.get()) {
                c->StartCountDown();
            }
        });
    }
    if (StartMatchCountDown* c = countDown_.get()) {
        c->onCountDownFinished.AddListener([this] {
            phase_ = Phase::Racing;
            if (GameManager* manager = GameManager::Instance()) {
                manager->StartGame();
            }
        });
    }
    GameEventsSystem<GameManager::Event, bool>::Instance().Subscribe(
        GameManager::Event::ResultScreenShowed, {this, &RaceFlow::OnResultScreenShowed}, true);
}

void RaceFlow::OnResultScreenShowed(bool) {
    phase_ = Phase::Results;
    resultsAt_ = Time::timeAsDouble();
}

void RaceFlow::Update() {
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        return;
    }
    switch (phase_) {
        case Phase::Waiting:
            if (manager->GetGameState() == GameState::WaitingToStart && (autoStart || Tapped())) {
                if (MatchmakingStatus* m = matchmaking_.get()) {
                    phase_ = Phase::Matchmaking;
                    m->StartMatchmaking();
                }
            }
            break;
        case Phase::Results:
            if (Time::timeAsDouble() - resultsAt_ >= resultsSeconds || Tapped()) {
                phase_ = Phase::Waiting;
                manager->ContinueToNextLevel();
            }
            break;
        default:
            break;
    }
}

}  // namespace kivo::app
