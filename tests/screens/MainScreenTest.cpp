/*
 * Plays the game scene from its main screen through matchmaking, countdown, race and results back
 * to waiting, and checks the popups, name field, switches and input around it. MainScreenTest
 * launches the scene before each test body; Finish() and LeaveResults() carry a level from the
 * race to the next wait. Waits run the engine until a state or a button appears, with a limit in
 * seconds. Some tests click a widget directly, while the finger, key and pad tests feed the input
 * layer and let frames carry it on. The canvas scaling is tested apart, as it depends on the
 * screen size at launch.
 */
#include "screens/MainScreen.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "characters/CharacterMovement.h"
#include "match/LevelSystem.h"
#include "platform/desktop/SdlInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Slider.h"
#include "results/LevelProgressViews.h"
#include "results/ResultScreen.h"
#include "results/RewardViews.h"

#include "characters/InputController.h"
#include "core/GameDataRepository.h"
#include "core/LocalizationManager.h"
#include "match/GameManager.h"
#include "match/GameSceneFixture.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/NameTag.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "results/ResultScreen.h"
#include "screens/PlayerInfo.h"
#include "screens/SettingsScreen.h"
#include "screens/UIController.h"
#include "screens/UIEvent.h"
#include "services/SoundManager.h"
#include "services/VibroController.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

using State = MainScreen::State;

class MainScreenTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Launch();
        // A floor under the start: the runner of a course without pieces
        // would fall, and its respawn land in a later race.
        GameObject& floor = scene().CreateGameObject("Floor");
        floor.SetLayer(Character::TABLE_LAYER);
        // One unit thick and centred at -0.5, so its top lies at height 0, where the runner
        // stands. It reaches 20 units to each side and 200 ahead and behind.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({40, 1, 400});
        engine().RunFrames(3);  // the racers report to the standings
    }
    // The true takes in inactive objects: the main screen is hidden during the race, and its state
    // is still read then.
    MainScreen& main() { return *scene().FindObjectOfType<MainScreen>(true); }
    UIController& ui() { return *scene().FindObjectOfType<UIController>(true); }
    // Find() gives a reference, so the name has to exist in the scene even where the test expects
    // it not to be shown.
    bool Shown(const char* name) { return Find(name).activeInHierarchy(); }
    // Runs until the main screen is in `state`, at most `seconds`.
    bool RunUntil(State state, float seconds) {
        return engine().RunUntil([&] { return main().state() == state; }, seconds);
    }
    // The coins without an ad, then on to the next level once it is offered.
    void LeaveResults() {
        // Fits a level whose coins lead straight to the progress view; a gift or a new character
        // would put another view in between. The speed-up ad is left alone, as taking it ends in
        // another button than next. A failed ASSERT ends this helper but not its caller.
        ResultScreen& result = *Find("ResultScreen").GetComponent<ResultScreen>();
        auto& coins = *result.collectRewardViewRef->GetComponent<CollectRewardView>();
        ASSERT_TRUE(engine().RunUntil(
            [&] { return coins.noThanksButton->gameObject().activeInHierarchy(); }, 10));
        ASSERT_TRUE(ui::Click(*coins.noThanksButton));
        auto& progress = *result.claimCharacterViewRef->GetComponent<ClaimCharacterView>();
        ASSERT_TRUE(engine().RunUntil(
            [&] { return progress.nextButton->gameObject().activeInHierarchy(); }, 10));
        ASSERT_TRUE(ui::Click(*progress.nextButton));
    }
    // The player reaches the finishing table and the camera arrives.
    void Finish() {
        // Raised in the order of a real race: the level is won, then the camera is done. Sending
        // both at once skips the camera's travel, but the results may still take a while, so the
        // callers run until their state comes.
        GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
            LevelSystemEvent::LevelCompleted, &player());
        GameEventsSystem<UIEvent, bool>::Instance().Raise(UIEvent::OnWinAnimationCameraEnd, true);
    }
};

// The second round starts where the first ended, without a new launch, so whatever the first left
// switched the wrong way shows in the checks at the top. The win has also moved the level number
// on by one.
TEST_F(MainScreenTest, ALevelRunsFromWaitingThroughTheRaceToTheResultsAndBackTwice) {
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(main().state(), State::WaitingToStartMatchmaking);
        EXPECT_TRUE(Shown("PlayButton"));
        EXPECT_TRUE(Shown("StoreButton"));
        EXPECT_FALSE(Shown("MatchmakingStatus"));
        EXPECT_FALSE(Shown("StartingGamePart"));
        EXPECT_FALSE(Shown("GameScreen"));
        EXPECT_EQ(manager().GetCurrentLevel(), level);

        ASSERT_TRUE(ui::Click(*main().playButton));
        EXPECT_EQ(main().state(), State::MatchmakingInProgress);
        EXPECT_FALSE(Shown("PlayButton"));
        EXPECT_FALSE(Shown("StoreButton"));
        EXPECT_TRUE(Shown("MatchmakingStatus"));
        EXPECT_TRUE(Shown("MatchmakingBackground"));

        // The seconds are limits, not exact times: up to 11 for the matchmaking and 4 for a
        // countdown from 3. The game itself stays in WaitingToStart until that countdown is over.
        ASSERT_TRUE(RunUntil(State::CountDown, 11));
        EXPECT_FALSE(Shown("MatchmakingPart"));
        EXPECT_FALSE(Shown("MatchmakingStatus"));  // not over the countdown
        EXPECT_TRUE(Shown("StartingGamePart"));
        EXPECT_EQ(Find("CountDownText").GetComponent<ui::Text>()->text, "3");
        EXPECT_EQ(manager().GetGameState(), GameState::WaitingToStart);

        ASSERT_TRUE(RunUntil(State::GameStarted, 4));
        EXPECT_EQ(manager().GetGameState(), GameState::InProgress);
        EXPECT_TRUE(Shown("GameScreen"));
        EXPECT_FALSE(Shown("MainScreen"));
        EXPECT_FALSE(Shown("CoinsView"));
        EXPECT_TRUE(Shown("ControlTips"));
        RunFor(3.1f);
        EXPECT_FALSE(Shown("ControlTips"));

        Finish();
        ASSERT_TRUE(RunUntil(State::ResultsScreen, 10));
        EXPECT_TRUE(Shown("ResultScreen"));
        EXPECT_TRUE(Shown("CoinsView"));
        // The result screen and the store turn the player's input off; settings do not.
        EXPECT_FALSE(manager().IsInputEnabled());

        // The rate prompt of level 2 would wait for an answer: it is not due here.
        LeaveResults();
        EXPECT_EQ(main().state(), State::WaitingToStartMatchmaking);
        EXPECT_FALSE(Shown("ResultScreen"));
        EXPECT_TRUE(Shown("MainScreen"));
        EXPECT_TRUE(manager().IsInputEnabled());
        // The rate prompt follows level 1, and its later button puts it away before the second
        // round begins.
        if (level == 1) {
            ASSERT_TRUE(ui::Click(*Find("LaterButton").GetComponent<ui::Button>()));
        }
        engine().RunFrames(3);
    }
}

TEST_F(MainScreenTest, InputIsOffWhileTheStoreIsShownAndOnAgainWhenItCloses) {
    ASSERT_TRUE(ui::Click(*Find("StoreButton").GetComponent<ui::Button>()));
    EXPECT_TRUE(Shown("StoreScreen"));
    EXPECT_FALSE(Shown("MainScreen"));
    EXPECT_FALSE(manager().IsInputEnabled());
    // Opened over the store by a direct call. The settings outlast the store's closing, and input
    // is on again although they are still visible.
    ui().OnSettingsClicked();
    ASSERT_TRUE(ui::Click(*Find("BackButton").GetComponent<ui::Button>()));
    EXPECT_FALSE(Shown("StoreScreen"));
    EXPECT_TRUE(Shown("MainScreen"));
    EXPECT_TRUE(manager().IsInputEnabled());
    EXPECT_TRUE(ui().IsSettingsScreenVisible());
}

TEST_F(MainScreenTest, ANewNameIsStoredAndShownOnThePlayersTagAndAnEmptyOneIgnored) {
    ui::InputField& field = *main().nameInputField;
    EXPECT_EQ(field.text(), "Player");
    EventRecorder<MainScreen::Event, std::string> names;
    names.Listen(MainScreen::Event::ChangeName);
    NameTag& tag = *player().GetComponent<PlayerInfo>()->playerName;

    // The field takes the empty entry, but nothing comes of it: no event is raised, and the stored
    // name and the tag both keep "Player".
    ASSERT_TRUE(ui::EnterText(field, ""));
    EXPECT_TRUE(names.seen.empty());
    EXPECT_EQ(GameDataRepository<GameDataKeys>::GetString(GameDataKeys::PlayerName), "Player");
    EXPECT_EQ(tag.text, "Player");

    ASSERT_TRUE(ui::EnterText(field, "Mira"));
    EXPECT_EQ(names.seen, std::vector<std::string>{"Mira"});
    EXPECT_EQ(GameDataRepository<GameDataKeys>::GetString(GameDataKeys::PlayerName), "Mira");
    EXPECT_EQ(tag.text, "Mira");
    EXPECT_EQ(field.text(), "Mira");
}

TEST_F(MainScreenTest, AStateOutsideTheListIsAnError) {
    // The state is read afterwards to see that the refused call has not changed it.
    EXPECT_THROW(main().ChangeState(static_cast<State>(5)), std::out_of_range);
    EXPECT_EQ(main().state(), State::WaitingToStartMatchmaking);
}

TEST_F(MainScreenTest, LabelsShowTheTextsOfTheTable) {
    EXPECT_EQ(Find("play").GetComponent<ui::Text>()->text, "PLAY");
    EXPECT_EQ(Find("Counter").GetComponent<ui::Text>()->text, "1 / 24");
}

struct AspectCase {
    // Width over height, so 1080 by 2340 gives about 0.4615.
    float aspect;
    // The value for the scaler's matchWidthOrHeight: 0 follows the width, 1 the height.
    float weight;
};

class AspectTest : public ::testing::TestWithParam<AspectCase> {};

// The first bound is 9 / 19 and belongs to the upper side: exactly 0.47368422 gives 1, while
// 0.4736, just below it, gives 0. There is no blend in these cases; the weight jumps from one end
// to the other.
TEST_P(AspectTest, TheCanvasMatchesTheWidthOnlyBelowNineToNineteen) {
    EXPECT_EQ(UIController::AspectMatchWeight(GetParam().aspect, 0.47368422f, 0.46182266f),
              GetParam().weight);
}

INSTANTIATE_TEST_SUITE_P(Bounds, AspectTest,
                         ::testing::Values(AspectCase{0.47368422f, 1}, AspectCase{0.4736f, 0},
                                           AspectCase{0.4737f, 1}, AspectCase{0.3f, 0},
                                           AspectCase{0.75f, 1}));

// Built on GameSceneTest because MainScreenTest has launched before its body runs, and here the
// size has to be set first. The scene is launched once for each size: 1080 / 2340 is below 9 / 19
// and gives 0, while 1080 / 1920 is 0.5625 and gives 1.
TEST_F(GameSceneTest, TheScreenShapeSetsTheCanvasScalerAtStart) {
    for (const auto& [width, height, weight] :
         {std::tuple{1080, 2340, 0.0f}, std::tuple{1080, 1920, 1.0f}}) {
        input::SetScreenSize(width, height);
        Launch();
        EXPECT_EQ(Find("Canvas").GetComponent<ui::CanvasScaler>()->matchWidthOrHeight, weight)
            << width << "x" << height;
    }
    // The screen size is kept by the input layer and not by the scene, so it would otherwise carry
    // over into the tests that follow.
    input::Reset();
}

}  // namespace
}  // namespace kivo::testing

namespace kivo::testing {
namespace {

// The finger that presses play is the runner's press, so held down into the
// race it runs the runner at the start; one that presses another button is not.
TEST_F(MainScreenTest, AFingerHeldOnPlayRunsTheRunnerAtTheStart) {
    struct Case {
        const char* button;
        bool pressed;
    };
    // Injected touches are read frame by frame, so the engine's input hook has to begin each input
    // frame. Tests that go through ui::Click do without it.
    engine().onInput = [] { input::BeginFrame(); };
    for (const Case& c : {Case{"StoreButton", false}, Case{"PlayButton", true}}) {
        SCOPED_TRACE(c.button);
        const Vector2 at = ui::RectOf(Find(c.button)).screenRect().center();
        input::InjectTouch(0, at, TouchPhase::Began);
        engine().RunFrames(2);
        auto& input = *player().GetComponent<InputController>();
        // Touching play down is enough to count as the runner's press, but it does not start the
        // matchmaking: the state is still waiting after the finger has been lifted elsewhere.
        EXPECT_EQ(input.isPressed, c.pressed);
        // Lifted away from the button, so it is not clicked.
        input::InjectTouch(0, {1, 1}, TouchPhase::Ended);
        engine().RunFrames(2);
        EXPECT_FALSE(input.isPressed);
        EXPECT_EQ(main().state(), State::WaitingToStartMatchmaking);
    }
}

// The main screen's strip is the level system's: it shows where the player
// stands in the sequence, moves on with a won level, and goes with the race.
TEST_F(MainScreenTest, TheLevelStripShowsTheCurrentLevelWhileWaiting) {
    GameObject& strip = Find("MainScreen").transform().FindDeep("LevelStrip")->gameObject();
    ProgressView& view = *strip.GetComponent<ProgressView>();
    ASSERT_EQ(view.levelItemViews.size(), 6u);
    // Index of the first item drawn in the current colour, or -1 for none. The image has to be
    // active too, because an item keeps a colour even on a foreground that is switched off.
    auto current = [&] {
        for (size_t i = 0; i < view.levelItemViews.size(); ++i) {
            const LevelItemView& item = *view.levelItemViews[i];
            if (item.foregroundImage->isActiveAndEnabled() &&
                item.foregroundImage->color == item.currentLevelColor) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    EXPECT_TRUE(strip.activeInHierarchy());
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(view.progressBar->value(), 0.0f);
    EXPECT_TRUE(view.levelItemViews[5]->giftImage->enabled());
    // Calls the level system directly, without a race. The current item moves from index 0 to 1,
    // and one of the five steps between six items is 0.2 on the bar.
    manager().GetComponent<LevelSystem>()->LevelCompleted();
    EXPECT_EQ(current(), 1);
    EXPECT_FLOAT_EQ(view.progressBar->value(), 0.2f);
    // Setting the states by hand, in their usual order, spares the wait for opponents and for the
    // countdown.
    main().ChangeState(State::MatchmakingInProgress);
    main().ChangeState(State::CountDown);
    EXPECT_FALSE(strip.activeInHierarchy());
}

TEST_F(MainScreenTest, ATapBesideTheNameFieldStartsEditingTheName) {
    ui::InputField& field = *main().nameInputField;
    const Vector2 hint = ui::RectOf(Find("name_hint")).screenRect().center();
    // ui::Tap takes a point on the screen, not a widget, so whatever lies at the hint's centre has
    // to lead to the field.
    ASSERT_TRUE(ui::Tap(hint));
    EXPECT_TRUE(field.isFocused());
}

// The settings popup's haptics switch, flipped twice: stored each time, back
// where it started, and the haptics controller follows it.
TEST_F(MainScreenTest, TheHapticsSwitchIsStoredAtEveryFlip) {
    ui().OnSettingsClicked();
    engine().RunFrames(1);
    ASSERT_TRUE(ui().IsSettingsScreenVisible());
    ui::Button& toggle = *Find("VibrationRow")
                              .transform()
                              .FindDeep("Toggle")
                              ->gameObject()
                              .GetComponent<ui::Button>();
    // The fallback of -1 tells a switch that was not stored at all from one stored as off. The
    // expected run is 1, then 0, then 1 again.
    auto stored = [] { return Preferences::GetInt("IsVibroEnabled", -1); };
    EXPECT_EQ(stored(), 1);
    ASSERT_TRUE(ui::Click(toggle));
    EXPECT_EQ(stored(), 0);
    EXPECT_FALSE(manager().GetVibroController()->isEnabled);
    ASSERT_TRUE(ui::Click(toggle));
    EXPECT_EQ(stored(), 1);
    EXPECT_TRUE(manager().GetVibroController()->isEnabled);
}

TEST_F(MainScreenTest, TheSoundSwitchIsStoredAndItsPictureFollows) {
    ui().OnSettingsClicked();
    engine().RunFrames(1);
    GameObject& toggle = Find("SoundToggle");
    engine().RunFrames(1);
    // The sound switch shows the sprites named vibroOn and vibroOff, so its picture is compared
    // with those.
    EXPECT_EQ(toggle.GetComponent<ui::Image>()->sprite,
              scene().FindObjectOfType<SettingsScreen>(true)->vibroOn);
    ASSERT_TRUE(ui::Click(*toggle.GetComponent<ui::Button>()));
    engine().RunFrames(1);
    EXPECT_EQ(Preferences::GetInt("IsSoundEnabled", -1), 0);
    EXPECT_FALSE(scene().FindObjectOfType<SoundManager>()->isSoundEnabled);
    EXPECT_EQ(toggle.GetComponent<ui::Image>()->sprite,
              scene().FindObjectOfType<SettingsScreen>(true)->vibroOff);
}

// Settings and the privacy note are popups: the back key closes the note's
// card only through its button, then the settings.
TEST_F(MainScreenTest, TheBackKeyClosesTheSettingsButNotThePrivacyNote) {
    engine().onInput = [] { input::BeginFrame(); };
    ui().OnSettingsClicked();
    engine().RunFrames(1);
    ASSERT_TRUE(ui::Click(*Find("PrivacyButton").GetComponent<ui::Button>()));
    EXPECT_TRUE(Shown("PolicyPopup"));
    EXPECT_TRUE(Shown("SettingsScreen"));
    // The note outlives this first press; once its own button has closed it, the next press closes
    // the settings. Each press is followed by a frame, in which it is handled.
    input::PressKey(Key::Back);
    engine().RunFrames(1);
    EXPECT_TRUE(Shown("PolicyPopup"));
    ASSERT_TRUE(ui::Click(*Find("OkButton").GetComponent<ui::Button>()));
    EXPECT_FALSE(Shown("PolicyPopup"));
    input::PressKey(Key::Back);
    engine().RunFrames(1);
    EXPECT_FALSE(Shown("SettingsScreen"));
    EXPECT_FALSE(ui().IsSettingsScreenVisible());
    // Nothing left to close: the back key changes nothing.
    input::PressKey(Key::Back);
    engine().RunFrames(1);
    EXPECT_TRUE(Shown("MainScreen"));
}

// A pad's SDL events, as the window's event loop hands them to the input.
void PadButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e;
    // SDL_Event is a union, so it is cleared as a whole and the fields not set below are 0, not
    // leftovers of the stack. Both helpers use the pad id 4, so that the events come from one pad.
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 4;
    e.cbutton.button = static_cast<Uint8>(button);
    input::HandleSdlEvent(e);
}
void PadStick(Sint16 x) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 4;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // Runs from -32768 at the far left to 32767 at the far right, with 0 for a stick let go.
    e.caxis.value = x;
    input::HandleSdlEvent(e);
}

// A whole level with a pad alone: A presses play, held through the countdown
// it runs, the stick steers, and A takes the result screen's way on that
// needs no ad, and the rate prompt's later; B closes the settings.
TEST_F(MainScreenTest, APadPlaysALevelFromPlayThroughTheResultsWithoutATouch) {
    engine().onInput = [] { input::BeginFrame(); };
    // The press and the release get a frame each, so that the game sees the button down before it
    // sees it up.
    auto tapA = [&] {
        PadButton(SDL_CONTROLLER_BUTTON_A, true);
        engine().RunFrames(1);
        PadButton(SDL_CONTROLLER_BUTTON_A, false);
        engine().RunFrames(1);
    };
    // Held from here until the race is running. The pad's press starts the matchmaking at once,
    // where a finger's touch does not, and being still down at the start it also runs the runner.
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    engine().RunFrames(1);
    EXPECT_EQ(main().state(), State::MatchmakingInProgress);
    ASSERT_TRUE(RunUntil(State::GameStarted, 15));
    engine().RunFrames(1);
    const CharacterMovement& movement = *player().GetComponent<CharacterMovement>();
    EXPECT_TRUE(movement.currentInput.isPressed);
    const float startX = player().transform().position().x;
    PadStick(32767);
    RunFor(1);
    EXPECT_GT(movement.LateralTarget(), startX + 5);
    PadStick(0);
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
    engine().RunFrames(1);
    EXPECT_FALSE(movement.currentInput.isPressed);

    Finish();
    ASSERT_TRUE(RunUntil(State::ResultsScreen, 10));
    ResultScreen& result = *Find("ResultScreen").GetComponent<ResultScreen>();
    auto& coins = *result.collectRewardViewRef->GetComponent<CollectRewardView>();
    ASSERT_TRUE(engine().RunUntil(
        [&] { return coins.noThanksButton->gameObject().activeInHierarchy(); }, 10));
    // Read before the press. The coins are paid some time after it, so the comparison waits until
    // the next button is up.
    const int before = manager().Coins();
    tapA();
    auto& progress = *result.claimCharacterViewRef->GetComponent<ClaimCharacterView>();
    ASSERT_TRUE(engine().RunUntil(
        [&] { return progress.nextButton->gameObject().activeInHierarchy(); }, 10));
    EXPECT_GT(manager().Coins(), before) << "no thanks takes the coins without the ad";
    tapA();
    EXPECT_EQ(main().state(), State::WaitingToStartMatchmaking);
    engine().RunFrames(3);
    ASSERT_TRUE(Shown("LaterButton")) << "the rate prompt of level 1";
    tapA();
    EXPECT_FALSE(Shown("LaterButton"));

    ui().OnSettingsClicked();
    engine().RunFrames(1);
    ASSERT_TRUE(Shown("SettingsScreen"));
    PadButton(SDL_CONTROLLER_BUTTON_B, true);
    engine().RunFrames(1);
    PadButton(SDL_CONTROLLER_BUTTON_B, false);
    engine().RunFrames(1);
    EXPECT_FALSE(Shown("SettingsScreen"));
    // Closing the settings with B must leave the main screen waiting, not start a match behind
    // them.
    EXPECT_EQ(main().state(), State::WaitingToStartMatchmaking);
}

}  // namespace
}  // namespace kivo::testing
