/*
 * Decides when the rate prompt is due, shows it, pays its reward and handles the answer. Start
 * fixes targetLevel and subscribes; each ContinueGame event then checks the level and the session
 * flag before ShowRatePrompt runs. Choosing to rate ends the prompts for good, while reminding
 * later stores the level for the next Start to count from.
 */
#include "screens/RateController.h"

#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "core/SessionController.h"
#include "match/GameManager.h"
#include "platform/devices/Links.h"
#include "platform/object/GameObject.h"
#include "screens/RateEvent.h"
#include "screens/RateScreen.h"

namespace kivo {

namespace {

using Data = GameDataRepository<RateScreenData>;

// Without a game manager the level is 0, which is below the default first level of 2, so no prompt
// comes up.
int CurrentLevel() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->GetCurrentLevel() : 0;
}

}  // namespace

std::string RateController::StoreLink() {
    return std::string("market://details?id=") + Links::kPackageIdentifier;
}

void RateController::Start() {
    // The reset must come before the alreadyRated check, or a stored answer would still end Start
    // early.
    if (isDebug) {
        Data::SaveBool(RateScreenData::alreadyRated, false);
        Data::SaveInt(RateScreenData::lastTimeShowedOnLevel, 0);
    }
    if (Data::GetBool(RateScreenData::alreadyRated)) {
        return;
    }
    const int last = Data::GetInt(RateScreenData::lastTimeShowedOnLevel, 0);
    // With the defaults 2 and 10, a start at level 1 gives 2, and a start at level 14 after a
    // reminder stored at level 12 gives 12 + 10 = 22.
    targetLevel = levelWhenShouldAskToRateFirstTime < CurrentLevel()
                      ? last + levelCountsBetweenRateAttempts
                      : levelWhenShouldAskToRateFirstTime;
    GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
        GameLoopEvent::ContinueGame, {this, &RateController::OnContinueGame}, true);
    if (RateScreen* screen = rateScreen.get()) {
        screen->OnRatingSelected.AddListener([this](int rating) { OnRate(rating); });
        screen->OnRemindLaterClicked.AddListener([this] { OnRemindLater(); });
    }
    GameEventsSystem<SessionEvent, int>::Instance().Subscribe(
        SessionEvent::SessionStarted, {this, &RateController::OnSessionStarted}, true);
}

void RateController::OnSessionStarted(int) {
    showedInCurrentSession = false;
}

void RateController::ShowRateScreen(bool shown) {
    if (RateScreen* screen = rateScreen.get()) {
        screen->gameObject().SetActive(shown);
    }
}

void RateController::OnContinueGame(bool) {
    if ((showedInCurrentSession && canShowRateOnlyOneTimeInSession) ||
        CurrentLevel() < targetLevel) {
        return;
    }
    ShowRatePrompt();
}

void RateController::ShowRatePrompt() {
    showedInCurrentSession = true;
    ShowRateScreen(true);
    if (RateScreen* screen = rateScreen.get()) {
        screen->Setup(jewelsRewardCount);
    }
    // The reward is paid when the prompt is shown, whatever the answer, and before OpenRatePopup
    // is raised, so listeners already find the new coin total.
    if (GameManager* manager = GameManager::Instance()) {
        manager->SetCoins(manager->Coins() + jewelsRewardCount);
    }
    GameEventsSystem<RateEvent, bool>::Instance().Raise(RateEvent::OpenRatePopup, true);
}

// The stored flag stops prompts in later runs, since Start returns on it; unsubscribing stops them
// in this one. The rating itself is not used.
void RateController::OnRate(int) {
    ShowRateScreen(false);
    Data::SaveBool(RateScreenData::alreadyRated, true);
    GameEventsSystem<GameLoopEvent, bool>::Instance().UnSubscribe(
        GameLoopEvent::ContinueGame, {this, &RateController::OnContinueGame});
    Links::Open(StoreLink());
    GameEventsSystem<RateEvent, bool>::Instance().Raise(RateEvent::RateAction, true);
}

void RateController::OnRemindLater() {
    ShowRateScreen(false);
    Data::SaveInt(RateScreenData::lastTimeShowedOnLevel, CurrentLevel());
    GameEventsSystem<RateEvent, bool>::Instance().Raise(RateEvent::RateAction, false);
}

}  // namespace kivo
