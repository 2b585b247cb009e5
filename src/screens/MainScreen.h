#pragma once

#include <string>

#include "core/CharacterType.h"
#include "platform/base/Enum.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

class CoinView;
class IStoreButtonView;
class ImageAnimation;
class MatchmakingStatus;
class StartMatchCountDown;
class StoreController;
namespace ui {
class Button;
class InputField;
}  // namespace ui

// The main screen: the player's name, the play and store buttons, then the
// simulated matchmaking and the countdown that start the race, and the coin
// counter while the results are shown.
//
// Waiting -> (play) matchmaking -> (all found) countdown -> (0) race started
// -> (result screen shown) results -> (next level) waiting.
class MainScreen : public Component {
  public:
    KIVO_NESTED_ENUM(State, WaitingToStartMatchmaking = 0, MatchmakingInProgress = 1, CountDown = 2,
                     GameStarted = 3, ResultsScreen = 4)
    // Raised (string bus) with the player's new name.
    KIVO_NESTED_ENUM(Event, ChangeName = 0)

    Ref<GameObject> storeButtonHandler;
    Ref<ui::InputField> nameInputField;
    Ref<ui::Button> playButton;
    Ref<MatchmakingStatus> matchmakingStatus;
    Ref<StartMatchCountDown> startMatchCount;
    Ref<GameObject> startingGamePart;
    Ref<GameObject> matchmakingPart;
    Ref<GameObject> tipOnGameStart;
    Ref<GameObject> character;
    Ref<ImageAnimation> imageAnimation;
    Ref<ImageAnimation> matchmakingBackgroundAnimation;
    Ref<CoinView> coinView;
    int maxCharactersCountOverride = 24;
    float durationShowTipsOnStart = 3;
    float mainScreenBackgroundFadeOutDuration = 1;
    float matchmakingFadeOutDuration = 3;

    State state() const { return state_; }
    // Throws std::out_of_range naming "newState" for a value outside State.
    void ChangeState(State newState);
    // Sets up the store button from the store's state and the coins.
    void Setup();

    void Start() override;
    void LateUpdate() override;

  private:
    void OnNameEdited(const std::string& name);
    void OnResultScreenShowed(bool);
    void OnRatePopupOpened(bool);
    void OnRateAction(bool);
    void OnContinueGame(bool);
    void OnCharacterOpenned(CharacterType);
    void OnCoinsChanged(int);

    Ref<StoreController> _storeController;
    IStoreButtonView* _storeButtonView = nullptr;
    State state_ = State::WaitingToStartMatchmaking;
    bool nameToRead_ = false;
};

}  // namespace kivo
