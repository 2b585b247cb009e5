/*
 * Switches the screens of the game scene by activating and deactivating their objects, and passes
 * button presses on to the GameManager. Awake subscribes to the coin balance; Start looks up the
 * settings view, listens for claimed characters and fits the canvas scaler to the screen's shape.
 * Show and Shown both accept an empty reference, so a scene may leave a screen out. Settings take
 * a second path, through a PopupController, when one manages them. The button handlers that need
 * the manager ask for it anew and do nothing when it is null.
 */
#include "screens/UIController.h"

#include "screens/MainScreen.h"

#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasScaler.h"
#include "results/ICoinView.h"
#include "screens/ISettingsView.h"
#include "screens/Popup.h"
#include "screens/PopupController.h"
#include "services/AdsController.h"
#include "services/AnalyticsEvent.h"
#include "store/StoreController.h"

#include <algorithm>

namespace kivo {

void UIController::Awake() {
    // Before the manager's first frame, which sets up the balance.
    GameEventsSystem<CoinsEvent, int>::Instance().Subscribe(
        CoinsEvent::OnCountChanged, {this, &UIController::UpdateCoins}, true);
}

// The view is looked up again on each change instead of being kept, so the handle may point to
// another object between two updates. Without a handle or a view the count is dropped.
void UIController::UpdateCoins(int count) {
    if (GameObject* handle = coinsViewHandle.get()) {
        if (ICoinView* view = handle->GetComponentInChildren<ICoinView>(true)) {
            view->UpdateCoinsCoint(count);
        }
    }
}

void UIController::Start() {
    if (GameObject* screen = settingsScreen.get()) {
        settingsView_ = screen->GetComponent<ISettingsView>();
    }
    Show(devScreen, settings.shoudShowDevScreen);
    gameManager_ = GameManager::Instance();
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Subscribe(
        StoreControllerEvent::OnNewCharacterClaimed,
        {this, &UIController::OnNewCharacterClaimClicked}, true);
    if (auto* scaler = GetComponent<ui::CanvasScaler>()) {
        // A height of zero would make the division meaningless, so the aspect falls back to 1.
        // Width and height are read once here; a later change of screen size does not update the
        // scaler.
        const int height = Input::screenHeight();
        const float aspect =
            height > 0 ? static_cast<float>(Input::screenWidth()) / static_cast<float>(height) : 1;
        scaler->matchWidthOrHeight =
            AspectMatchWeight(aspect, settings.minRatio, settings.maxRatio);
    }
}

float UIController::AspectMatchWeight(float aspect, float minRatio, float maxRatio) {
    float c = aspect;
    // The order of the tests matters for reversed bounds. An aspect of 0.47 is both below the
    // default minRatio and above the default maxRatio; testing minRatio first gives 0, while the
    // other order would move the switch to maxRatio.
    if (aspect < minRatio) {
        c = minRatio;
    } else if (aspect > maxRatio) {
        c = maxRatio;
    }
    return std::clamp((c - minRatio) / (maxRatio - minRatio), 0.0f, 1.0f);
}

void UIController::ShowStoreScreen() {
    Show(storeScreen, true);
    Show(mainScreen, false);
    if (GameManager* manager = GameManager::Instance()) {
        if (StoreController* store = manager->GetStoreController()) {
            store->OnStoreShowed();
        }
    }
    GameEventsSystem<AnalyticsEvent, bool>::Instance().Raise(AnalyticsEvent::StoreOpened, true);
}

// The main screen is active again before the interstitial is requested, and the store is hidden
// only after that call returns. Whether an ad appears is decided by
// AdsController::ShowInterstitial.
void UIController::CloseStoreScreen() {
    Show(mainScreen, true);
    if (GameManager* manager = GameManager::Instance()) {
        if (AdsController* ads = manager->GetAds()) {
            ads->ShowInterstitial();
        }
    }
    Show(storeScreen, false);
    GameEventsSystem<AnalyticsEvent, bool>::Instance().Raise(AnalyticsEvent::StoreClosed, true);
}

void UIController::OnGameStartClicked() {
    Log::Info("OnGameStartClicked");
}

// Returns the controller only if its Settings entry refers to the very Popup that sits on
// settingsScreen. In the other cases the result is null, which tells ShowSettings to switch the
// object directly.
PopupController* UIController::SettingsPopups() const {
    GameObject* screen = settingsScreen.get();
    Popup* popup = screen ? screen->GetComponent<Popup>() : nullptr;
    if (!popup) {
        return nullptr;
    }
    PopupController* popups = GetComponentInChildren<PopupController>(true);
    return popups && popups->GetPopupData(PopupTitle::Settings).popup.get() == popup ? popups
                                                                                     : nullptr;
}

// Asking for the state the settings are already in changes nothing on the popup path, so
// ShowGameUI and StartScreen can call this with false without checking first.
void UIController::ShowSettings(bool shown) {
    PopupController* popups = SettingsPopups();
    if (!popups) {
        Show(settingsScreen, shown);
    } else if (shown && !popups->IsOpen(PopupTitle::Settings)) {
        popups->Open(PopupTitle::Settings);
    } else if (!shown && popups->IsOpen(PopupTitle::Settings)) {
        // The popups opened over the settings close with them.
        while (popups->IsOpen(PopupTitle::Settings) &&
               popups->activePopups().front().popupTitle != popups->rootPopupData.popupTitle) {
            // Closes from the front of the active list until Settings is no longer open. The loop
            // condition also stops at the root popup, which must stay open. The list is read again
            // for each turn because Close may change it.
            popups->Close(popups->activePopups().front());
        }
    }
}

bool UIController::IsSettingsScreenVisible() const {
    return Shown(settingsScreen);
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

// The component is kept after the first successful lookup. An empty reference clears the kept
// pointer, so a later screen is looked up afresh.
IResultScreen* UIController::GetResultScreen() {
    if (!resultScreenRef) {
        resultScreen_ = nullptr;
    } else if (!resultScreen_) {
        resultScreen_ = resultScreenRef->GetComponent<IResultScreen>();
    }
    return resultScreen_;
}

// The object is activated first, then filled with the data. The next-level callback captures this
// controller, so the controller must outlive the screen's use of it.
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

// A claimed character in the store event closes the results; which character it was makes no
// difference here.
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
    ShowSettings(false);
    Show(gameScreen, true);
    Show(mainScreen, false);
}

// Exactly one of the two screens is requested: true gives the main screen, false the game screen.
// With false the outcome equals ShowGameUI.
void UIController::StartScreen(bool shouldShow) {
    ShowSettings(false);
    Show(mainScreen, shouldShow);
    Show(gameScreen, !shouldShow);
}

// Derived from the two screens that can cover the main one; the active state of mainScreen itself
// is not consulted. It therefore stays true during play, which IsRaceCovered relies on when it
// goes on to check mainScreen separately.
bool UIController::isMainScreenVisible() const {
    return !Shown(storeScreen) && !Shown(resultScreenRef);
}

bool UIController::IsRaceCovered() const {
    if (!isMainScreenVisible()) {
        return true;
    }
    const MainScreen* main = MainScreenView();
    return Shown(mainScreen) && main &&
           (main->state() == MainScreen::State::WaitingToStartMatchmaking ||
            main->state() == MainScreen::State::MatchmakingInProgress);
}

// Toggles by the active state of the settings object, also when a popup controller does the
// opening and closing.
void UIController::OnSettingsClicked() {
    ShowSettings(!Shown(settingsScreen));
}

const MainScreen* UIController::MainScreenView() const {
    GameObject* screen = mainScreen.get();
    // Looks the component up again when mainScreen refers to another object or the kept reference
    // has become empty. The raw pointer mainScreenOf_ serves only for the comparison and is not
    // dereferenced.
    if (screen && (screen != mainScreenOf_ || !mainScreenView_)) {
        mainScreenView_ = screen->GetComponent<MainScreen>();
        mainScreenOf_ = screen;
    }
    return screen ? mainScreenView_.get() : nullptr;
}

bool UIController::IsRateScreenVisible() const {
    return Shown(rateScreen);
}

}  // namespace kivo
