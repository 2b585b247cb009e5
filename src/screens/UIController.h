#pragma once

#include "core/CharacterType.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "results/IResultScreen.h"

namespace kivo {

class GameManager;
class ISettingsView;
class MainScreen;
class PopupController;
namespace ui {
class CanvasScaler;
}

// UIController's tuning values; a scene reads them from its tuning file's "UIController" section.
struct UIControllerSettings {
    bool shoudShowDevScreen = false;
    float resultScreenShowDelayAfterCameraAnimationEnd = 3.5f;
    float maxRatio = 0.46182266f;
    float minRatio = 0.47368422f;

    template <typename Fields>
    void Describe(Fields& field) {
        field("shoudShowDevScreen", shoudShowDevScreen);
        field("resultScreenShowDelayAfterCameraAnimationEnd",
              resultScreenShowDelayAfterCameraAnimationEnd);
        field("maxRatio", maxRatio);
        field("minRatio", minRatio);
    }
};

// Owns the screens of the game scene and switches them.
class UIController : public Component {
  public:
    Ref<GameObject> gameScreen;
    Ref<GameObject> mainScreen;
    Ref<GameObject> devScreen;
    Ref<GameObject> storeScreen;
    Ref<GameObject> settingsScreen;
    Ref<GameObject> rateScreen;
    UIControllerSettings settings;
    Ref<GameObject> coinsViewHandle;
    Ref<GameObject> resultScreenRef;

    // The screen-shape blend of the canvas scaler for an aspect (width /
    // height): 0 matches the reference width, 1 the reference height. With
    // the default bounds (the lower above the upper) it is a switch at minRatio.
    static float AspectMatchWeight(float aspect, float minRatio, float maxRatio);

    void ShowStoreScreen();
    // Back to the main screen; asks the ads controller for an interstitial.
    void CloseStoreScreen();
    // Shows the result screen with `setupData`; its next level is ours.
    void ShowResultScreen(const ResultScreenSetupData& setupData);
    // The coin counter follows every change of the balance.
    void UpdateCoins(int count);
    void HideResultScreen();
    void OnNewCharacterClaimClicked(CharacterType type);
    void OnNextLevelClicked();
    void OnLoadLevelClicked(int levelNumber);
    void OnGenerateLevelClicked();
    void OnStartPressed();
    void OnStartCanceled();
    void OnGameStartClicked();
    void OnRestartClicked() {}
    void OnLevel2Clicked() {}
    void ShowGameOver() {}
    void HideGameOver() {}
    // Settings and main screen hidden, game screen shown.
    void ShowGameUI();
    // Settings hidden; the main screen shown or the game screen.
    void StartScreen(bool shouldShow);
    // Neither the store nor the result screen is shown.
    bool isMainScreenVisible() const;
    // A screen covers the racers: the store, the results, or the main
    // screen's name and play part (waiting and matchmaking).
    bool IsRaceCovered() const;
    void OnSettingsClicked();
    bool IsRateScreenVisible() const;
    bool IsSettingsScreenVisible() const;
    ISettingsView* SettingsView() const { return settingsView_; }

    // Looked up on resultScreenRef on first use.
    IResultScreen* GetResultScreen();
    float ResultScreenShowDelayAfterCameraAnimationEnd() const {
        return settings.resultScreenShowDelayAfterCameraAnimationEnd;
    }
    void SetResultScreenShowDelayAfterCameraAnimationEnd(float value) {
        settings.resultScreenShowDelayAfterCameraAnimationEnd = value;
    }

    void Awake() override;
    void Start() override;

  private:
    static void Show(const Ref<GameObject>& screen, bool shown);
    static bool Shown(const Ref<GameObject>& screen);
    // The settings screen opens and closes as the settings popup when the
    // canvas has a popup controller that knows it.
    void ShowSettings(bool shown);
    PopupController* SettingsPopups() const;
    // The main screen's component (asked for every frame: kept per screen object).
    const MainScreen* MainScreenView() const;

    Ref<GameManager> gameManager_;
    IResultScreen* resultScreen_ = nullptr;
    ISettingsView* settingsView_ = nullptr;
    mutable Ref<MainScreen> mainScreenView_;
    mutable const GameObject* mainScreenOf_ = nullptr;
};

}  // namespace kivo
