/*
 * Drives the main screen through a match as a state machine, with ChangeState as the one place
 * that switches state. The play button starts matchmaking, its end starts the countdown, and the
 * countdown's end starts the game. The result screen's event then leads to the results state, and
 * the continue event returns to waiting. Beside this cycle, Setup keeps the store button's figures
 * current and the name field is tied to the stored player name. Parts that are not assigned are
 * skipped.
 */
#include "screens/MainScreen.h"

#include <algorithm>
#include <stdexcept>

#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "match/GameManager.h"
#include "match/MatchmakingStatus.h"
#include "match/StartMatchCountDown.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "results/CoinView.h"
#include "screens/GameControlTipsView.h"
#include "screens/ImageAnimation.h"
#include "screens/RateEvent.h"
#include "store/IStoreButtonView.h"
#include "store/StoreController.h"

namespace kivo {

namespace {

// Accepts null, so callers can pass unassigned references straight through.
void Show(GameObject* object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// Goes from a component to the object that carries it, passing on null for Show to ignore.
template <typename T>
GameObject* ObjectOf(const Ref<T>& component) {
    T* c = component.get();
    return c ? &c->gameObject() : nullptr;
}

}  // namespace

// The store view and controller are fetched before Setup, which does nothing without both. The
// listeners are in place before the first state is entered at the end.
void MainScreen::Start() {
    if (GameObject* handler = storeButtonHandler.get()) {
        _storeButtonView = handler->GetComponent<IStoreButtonView>();
    }
    if (GameManager* manager = GameManager::Instance()) {
        _storeController = manager->GetStoreController();
    }
    Setup();

    GameEventsSystem<GameManager::Event, bool>::Instance().Subscribe(
        GameManager::Event::ResultScreenShowed, {this, &MainScreen::OnResultScreenShowed}, true);
    GameEventsSystem<RateEvent, bool>::Instance().Subscribe(
        RateEvent::OpenRatePopup, {this, &MainScreen::OnRatePopupOpened}, true);
    GameEventsSystem<RateEvent, bool>::Instance().Subscribe(
        RateEvent::RateAction, {this, &MainScreen::OnRateAction}, true);
    GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
        GameLoopEvent::ContinueGame, {this, &MainScreen::OnContinueGame}, true);
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Subscribe(
        StoreControllerEvent::OnCharacterOpenned, {this, &MainScreen::OnCharacterOpenned}, true);
    GameEventsSystem<CoinsEvent, int>::Instance().Subscribe(
        CoinsEvent::OnCountChanged, {this, &MainScreen::OnCoinsChanged}, true);
    if (MatchmakingStatus* m = matchmakingStatus.get()) {
        m->onMatchMakingFinished.AddListener([this] { ChangeState(State::CountDown); });
    }
    if (StartMatchCountDown* c = startMatchCount.get()) {
        c->onCountDownFinished.AddListener([this] { ChangeState(State::GameStarted); });
    }

    if (ui::InputField* field = nameInputField.get()) {
        field->SetTextWithoutNotify(
            GameDataRepository<GameDataKeys>::GetString(GameDataKeys::PlayerName));
        // On the first launch the game manager stores the default name after
        // this screen started: read it again on the first frame.
        nameToRead_ = field->text().empty();
        field->onEndEdit.AddListener([this](const std::string& name) { OnNameEdited(name); });
    }
    if (ui::Button* play = playButton.get()) {
        play->onClick.AddListener([this] { ChangeState(State::MatchmakingInProgress); });
    }
    ChangeState(State::WaitingToStartMatchmaking);
}

void MainScreen::LateUpdate() {
    if (nameToRead_) {
        // Cleared before the read, so the name is fetched one more time only, even if it is still
        // empty.
        nameToRead_ = false;
        if (ui::InputField* field = nameInputField.get()) {
            field->SetTextWithoutNotify(
                GameDataRepository<GameDataKeys>::GetString(GameDataKeys::PlayerName));
        }
    }
}

// Recomputes the store button from scratch: opened characters, the total, and whether to draw
// attention to the store. It runs at start and again whenever a character is opened or the coin
// count changes, since either can alter the result.
void MainScreen::Setup() {
    StoreController* store = _storeController.get();
    if (!_storeButtonView || !store) {
        return;
    }
    const std::vector<CharacterType> all = StoreController::GetCharacterTypes();
    const int open = static_cast<int>(std::count_if(
        all.begin(), all.end(), [](CharacterType t) { return StoreController::IsOpenned(t); }));
    GameManager* manager = GameManager::Instance();
    const int coins = manager ? manager->Coins() : 0;
    // Notifies when the coins at hand can open a character or one can be opened for ads. Without a
    // manager the coins count as 0, leaving the ads to decide.
    const bool notify = store->CanOpenCharacterForCoins(coins) || store->HasCharacterToOpenForAds();
    // The override can only raise the total: with 8 character types, an override of 10 shows 10,
    // while one of 5 still shows 8.
    _storeButtonView->Setup(
        open, std::max(maxCharactersCountOverride, static_cast<int>(all.size())), notify);
}

// An empty name is neither stored nor announced, so the previous one stays in the repository.
// Otherwise the name is saved before the event is raised, so listeners that read the repository
// find the new one.
void MainScreen::OnNameEdited(const std::string& name) {
    if (name.empty()) {
        return;
    }
    GameDataRepository<GameDataKeys>::SaveString(GameDataKeys::PlayerName, name);
    GameEventsSystem<Event, std::string>::Instance().Raise(Event::ChangeName, name);
    if (ui::InputField* field = nameInputField.get()) {
        field->SetTextWithoutNotify(name);
    }
}

void MainScreen::OnResultScreenShowed(bool) {
    ChangeState(State::ResultsScreen);
}

// The character is hidden while the rate popup is open; OnRateAction brings it back.
void MainScreen::OnRatePopupOpened(bool) {
    Show(character.get(), false);
}

void MainScreen::OnRateAction(bool) {
    Show(character.get(), true);
}

void MainScreen::OnContinueGame(bool) {
    ChangeState(State::WaitingToStartMatchmaking);
}

void MainScreen::OnCharacterOpenned(CharacterType) {
    Setup();
}

void MainScreen::OnCoinsChanged(int) {
    Setup();
}

// Each case sets only the parts that differ from the states expected before it, so a part keeps
// its visibility until some case changes it. When adding a state or a new transition, check what
// the earlier states leave shown.
void MainScreen::ChangeState(State newState) {
    // Thrown before state_ is written, so a rejected value leaves the screen as it was.
    if (static_cast<int>(newState) < 0 || static_cast<int>(newState) > 4) {
        throw std::out_of_range("newState");
    }
    // Before the changes: a part may finish at once and move on.
    state_ = newState;
    ImageAnimation* background = imageAnimation.get();
    ImageAnimation* matchmakingBackground = matchmakingBackgroundAnimation.get();
    switch (newState) {
        case State::WaitingToStartMatchmaking: {
            Show(ObjectOf(matchmakingBackgroundAnimation), false);
            Show(ObjectOf(imageAnimation), true);
            if (background) {
                // Undoes the alpha of 0 that the countdown sets; reactivating the object alone
                // would leave the background transparent.
                background->ResetAlpha(1);
            }
            Show(matchmakingPart.get(), true);
            Show(startingGamePart.get(), false);
            Show(tipOnGameStart.get(), false);
            Show(ObjectOf(matchmakingStatus), false);
            Show(ObjectOf(playButton), true);
            Show(storeButtonHandler.get(), true);
            GameManager* manager = GameManager::Instance();
            // Covers a return to this screen with the rate popup already up. The character is not
            // shown again here, as that is left to OnRateAction.
            if (manager && manager->IsRatePopupVisible()) {
                Show(character.get(), false);
            }
            break;
        }
        case State::MatchmakingInProgress:
            Show(ObjectOf(matchmakingBackgroundAnimation), true);
            if (matchmakingBackground) {
                // The fade starts from the current alpha, so it must be set to 0 first for a full
                // fade in, also after an earlier match.
                matchmakingBackground->ResetAlpha(0);
                matchmakingBackground->FadeIn(mainScreenBackgroundFadeOutDuration);
            }
            Show(ObjectOf(matchmakingStatus), true);
            if (MatchmakingStatus* m = matchmakingStatus.get()) {
                // If matchmaking finishes within this call, the CountDown case runs nested and the
                // lines below follow it. They only hide objects that CountDown does not show, so
                // the order does not matter to them.
                m->StartMatchmaking();
            }
            Show(ObjectOf(playButton), false);
            Show(storeButtonHandler.get(), false);
            break;
        case State::CountDown:
            Show(matchmakingPart.get(), false);
            Show(startingGamePart.get(), true);
            if (background) {
                // The main background disappears at once, while the matchmaking background in
                // front of the new state fades out over its own duration.
                background->ResetAlpha(0);
            }
            if (matchmakingBackground) {
                matchmakingBackground->FadeOut(matchmakingFadeOutDuration);
            }
            if (StartMatchCountDown* c = startMatchCount.get()) {
                c->StartCountDown();
            }
            break;
        case State::GameStarted: {
            Show(ObjectOf(matchmakingBackgroundAnimation), false);
            Show(ObjectOf(imageAnimation), false);
            // Coins stay hidden during the race; the results state shows them again.
            Show(ObjectOf(coinView), false);
            Show(startingGamePart.get(), false);
            if (GameManager* manager = GameManager::Instance()) {
                manager->StartGame();
            }
            GameObject* tips = tipOnGameStart.get();
            // ShowTips activates the tips object itself, so no Show call is needed here. Tips
            // without the view component stay hidden.
            if (auto* view = tips ? tips->GetComponent<GameControlTipsView>() : nullptr) {
                view->ShowTips(durationShowTipsOnStart);
            }
            break;
        }
        case State::ResultsScreen:
            Show(ObjectOf(coinView), true);
            break;
    }
}

}  // namespace kivo
