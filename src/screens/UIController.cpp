#include "screens/UIController.h"

#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "match/GameManager.h"
#include "results/ICoinView.h"

namespace kivo {

void UIController::Awake() {
    // Before the manager's first frame, which sets up the balance.
    GameEventsSystem<CoinsEvent, int>::Instance().Subscribe(
        CoinsEvent::OnCountChanged, {this, &UIController::UpdateCoins}, true);
}

void UIController::UpdateCoins(int count) {
    if (GameObject* handle = coinsViewHandle.get()) {
        if (ICoinView* view = handle->GetComponentInChildren<ICoinView>(true)) {
            view->UpdateCoinsCoint(count);
        }
    }
}

void UIController::Start() {
    Show(devScreen, settings.shoudShowDevScreen);
    gameManager_ = GameManager::Instance();
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Subscribe(
        StoreControllerEvent::OnNewCharacterClaimed,
        {this, &UIController::OnNewCharacterClaimClicked}, true);
}

void UIController::Show(const Ref<GameObject>& screen, bool shown) {
    if (GameObject* o = screen.get()) {
        o->SetActive(shown);
    }
}

bool UIController::Shown(const Ref<GameObject>& screen) {
    GameObject* o = screen.get();
    return o && o->activeSelf();
}

IResultScreen* UIController::GetResultScreen() {
    if (!resultScreenRef) {
        resultScreen_ = nullptr;
    } else if (!resultScreen_) {
        resultScreen_ = resultScreenRef->GetComponent<IResultScreen>();
    }
    return resultScreen_;
}

void UIController::ShowResultScreen(const ResultScreenSetupData& setupData) {
    Show(resultScreenRef, true);
    if (IResultScreen* screen = GetResultScreen()) {
        screen->Setup(setupData);
        screen->SubscribeOnNextLevel([this] { OnNextLevelClicked(); });
    }
}

void UIController::HideResultScreen() {
    Show(resultScreenRef, false);
}

void UIController::OnNewCharacterClaimClicked(CharacterType) {
    Show(resultScreenRef, false);
}

void UIController::OnNextLevelClicked() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->ContinueToNextLevel();
    }
}

void UIController::OnLoadLevelClicked(int levelNumber) {
    if (GameManager* manager = GameManager::Instance()) {
        manager->GoToLevel(levelNumber);
    }
}

void UIController::OnGenerateLevelClicked() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->DebugWin();
    }
}

void UIController::OnStartPressed() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnStartRequested();
    }
}

void UIController::OnStartCanceled() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnStartCanceled();
    }
}

void UIController::ShowGameUI() {
    Show(settingsScreen, false);
    Show(gameScreen, true);
    Show(mainScreen, false);
}

void UIController::StartScreen(bool shouldShow) {
    Show(settingsScreen, false);
    Show(mainScreen, shouldShow);
    Show(gameScreen, !shouldShow);
}

bool UIController::isMainScreenVisible() const {
    return !Shown(storeScreen) && !Shown(resultScreenRef);
}

void UIController::OnSettingsClicked() {
    Show(settingsScreen, !Shown(settingsScreen));
}

bool UIController::IsRateScreenVisible() const {
    return Shown(rateScreen);
}

}  // namespace kivo
