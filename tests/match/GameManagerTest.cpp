/*
 * Tests the game manager through a whole launch of the game scene: first start, level start,
 * finish, result screen, next level, coins, respawn and teardown. Tests set stored preferences
 * before Launch, since the manager reads them while starting, then drive it by direct calls or by
 * raising events on the shared buses, and read the outcome from recorders, preferences and the
 * active screens. Destroying the manager clears the buses, so a recorder has to be registered
 * after the last Shutdown that takes a manager down.
 */
#include <gtest/gtest.h>

#include "characters/InputController.h"
#include "core/GameDataRepository.h"
#include "core/LevelData.h"
#include "course/JewelEvent.h"
#include "match/GameManager.h"
#include "match/GameSceneFixture.h"
#include "match/LevelSystem.h"
#include "platform/base/Log.h"
#include "results/ResultScreen.h"
#include "screens/UIController.h"
#include "screens/UIEvent.h"
#include "services/AnalyticsEvent.h"
#include "store/StoreController.h"
#include "support/EventRecorder.h"
#include "support/TempFolder.h"

namespace kivo::testing {
namespace {

using CharacterBus = GameEventsSystem<LevelSystemEvent, Character*>;

class GameManagerTest : public GameSceneTest {
  protected:
    // The finishing table's report of the player's runner.
    void FinishRace() {
        CharacterBus::Instance().Raise(LevelSystemEvent::LevelCompleted, &player());
    }
    ResultScreen& resultScreen() { return *Find("ResultScreen").GetComponent<ResultScreen>(); }
    // The shipped wait between the camera's arrival and the result screen.
    float ResultDelay() {
        auto* ui = engine().scene().FindObjectOfType<UIController>(true);
        // Without a controller the delay is 0, which makes the guard in the camera arrival test
        // fail instead of letting it pass on a meaningless wait.
        return ui ? ui->ResultScreenShowDelayAfterCameraAnimationEnd() : 0;
    }
};

TEST_F(GameManagerTest, FirstLaunchStoresDefaultsAndAnnouncesItOnce) {
    EventRecorder<GameManagerDataKeys, bool> firstLaunch;
    // Both recorders listen before Launch because the events they wait for are raised during it.
    firstLaunch.Listen(GameManagerDataKeys::IsFirstLaunch);
    EventRecorder<StoreControllerEvent, CharacterType> opened;
    opened.Listen(StoreControllerEvent::OnCharacterOpenned);
    Launch();
    // The fallback of -1 differs from the expected 0, so a key that was never written cannot pass.
    EXPECT_EQ(Preferences::GetInt("IsFirstLaunch", -1), 0);
    EXPECT_EQ(Preferences::GetString("PlayerName", ""), "Player");
    EXPECT_EQ(firstLaunch.seen, std::vector<bool>{true});
    // The store controller opens the default character on that event.
    EXPECT_EQ(opened.seen, std::vector<CharacterType>{CharacterType::Pepper});
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::WaitingToStart);
    EXPECT_EQ(Time::targetFrameRate(), 60);

    // Shutting down here, before the new recorder listens, matters: it clears the buses. The
    // Shutdown inside the next Launch then finds no engine and leaves the recorder registered. The
    // preferences outlive the engine, which is what makes the second start differ from the first.
    Shutdown();
    Preferences::SetString("PlayerName", "Pip");
    EventRecorder<GameManagerDataKeys, bool> secondLaunch;
    secondLaunch.Listen(GameManagerDataKeys::IsFirstLaunch);
    Launch();
    EXPECT_TRUE(secondLaunch.seen.empty());
    EXPECT_EQ(Preferences::GetString("PlayerName", ""), "Pip");
    EXPECT_EQ(Preferences::GetInt("IsFirstLaunch", -1), 0);
}

TEST_F(GameManagerTest, FirstFrameBuildsTheCourseOfTheStoredLevelAndReportsTheMainMenu) {
    Preferences::SetInt("CurrentLevel", 4);
    EventRecorder<GameLoopEvent, bool> started;
    started.Listen(GameLoopEvent::GameStarted);
    EventRecorder<AnalyticsEvent, bool> mainMenu;
    mainMenu.Listen(AnalyticsEvent::MainMenu);
    Launch();
    EXPECT_EQ(generator().levels, std::vector<int>{4});
    // The distance is the length returned by the fixture's generator, not a measured one.
    EXPECT_FLOAT_EQ(manager().distanceToFinish, 100);
    EXPECT_EQ(started.seen, std::vector<bool>{true});
    EXPECT_EQ(mainMenu.seen, std::vector<bool>{true});
}

TEST_F(GameManagerTest, StartGameShowsTheGameScreenAndRaisesLevelStarted) {
    Preferences::SetInt("CurrentLevel", 3);
    Launch();
    EventRecorder<LevelSystemEvent, int> levelStarted;
    levelStarted.Listen(LevelSystemEvent::LevelStarted);
    manager().StartGame();
    EXPECT_EQ(manager().GetGameState(), GameState::InProgress);
    // The event carries the number of the level being played, here the stored 3.
    EXPECT_EQ(levelStarted.seen, std::vector<int>{3});
    EXPECT_TRUE(Find("GameScreen").activeSelf());
    EXPECT_FALSE(Find("MainScreen").activeSelf());
}

TEST_F(GameManagerTest, PlayerFinishAdvancesAndStoresTheLevelAndFinishes) {
    Launch();
    manager().StartGame();
    EventRecorder<LevelSystemEvent, int> completed;
    completed.Listen(LevelSystemEvent::LevelCompleted);
    FinishRace();
    EXPECT_EQ(Preferences::GetInt("CurrentLevel", 0), 2);
    // The level is advanced before the event goes out: finishing level 1 reports 2, the same
    // number that is stored.
    EXPECT_EQ(completed.seen, std::vector<int>{2});
    EXPECT_EQ(manager().GetGameState(), GameState::Finished);
    EXPECT_TRUE(player().animator->GetBool(Character::Win()));
}

TEST_F(GameManagerTest, CameraArrivalShowsTheResultScreenAfterItsDelay) {
    Launch();
    manager().StartGame();
    FinishRace();
    // Registering after the finish is early enough, because no frame has run yet and the glide
    // needs frames to arrive.
    EventRecorder<UIEvent, bool> cameraEnd;
    cameraEnd.Listen(UIEvent::OnWinAnimationCameraEnd);
    EventRecorder<GameManager::Event, bool> shown;
    shown.Listen(GameManager::Event::ResultScreenShowed);
    // The camera glides to its vantage point over a few frames.
    ASSERT_TRUE(engine().RunUntil([&] { return !cameraEnd.seen.empty(); }, 5));
    // The next step waits for the delay less 0.1 seconds, so a shorter delay would leave nothing
    // to check before the screen appears.
    ASSERT_GT(ResultDelay(), 0.1f);
    RunFor(ResultDelay() - 0.1f);
    EXPECT_TRUE(shown.seen.empty());
    EXPECT_FALSE(Find("ResultScreen").activeSelf());
    // The two waits bracket the delay: nothing may show 0.1 seconds before it ends, and the screen
    // must be up 0.05 seconds after.
    RunFor(0.15f);
    EXPECT_EQ(shown.seen, std::vector<bool>{true});
    ASSERT_TRUE(Find("ResultScreen").activeSelf());

    const ResultScreenSetupData& data = resultScreen().setupData();
    // This is the level number after the advance. In the items below, level 1 is completed and
    // level 2 carries the true flag as the current one.
    EXPECT_EQ(data.levelCompleted, 2);
    EXPECT_EQ(data.levelType, GameProgressItemType::NotCompleted);
    ASSERT_EQ(data.itemsData.size(), 6u);
    EXPECT_EQ(data.itemsData[0], (LevelData{1, GameProgressItemType::Completed, false}));
    EXPECT_EQ(data.itemsData[1], (LevelData{2, GameProgressItemType::NotCompleted, true}));
    EXPECT_EQ(data.itemsData[5], (LevelData{6, GameProgressItemType::Gift, false}));
    // The first level character opens at level 4: a quarter and half of the way.
    EXPECT_EQ(data.type, CharacterType::Pepper_Yellow);
    EXPECT_EQ(data.characterSprite, "icons/Pepper_Yellow");
    EXPECT_NEAR(data.prevCharacterProrgess, 0.25f, 1e-6);
    EXPECT_NEAR(data.currentCharacterProrgess, 0.5f, 1e-6);
    // The lower bounds are included and the upper ones are not, so the reward runs from 20 to 49
    // and the gift from 10 to 19.
    EXPECT_GE(data.rewardValue, 20);
    EXPECT_LT(data.rewardValue, 50);
    EXPECT_GE(data.giftReward, 10);
    EXPECT_LT(data.giftReward, 20);
    EXPECT_EQ(data.rewardMultiplier, 2);
    // No level character open yet: the last entry of the speed-up list.
    EXPECT_EQ(data.progressForAds, 1);
}

TEST_F(GameManagerTest, CrossingACharacterThresholdShowsThePreviousCharacterComplete) {
    Preferences::SetInt("CurrentLevel", 3);
    Launch();
    manager().StartGame();
    FinishRace();
    // Raising the arrival by hand lets the wait be timed from here instead of from the end of the
    // glide.
    GameEventsSystem<UIEvent, bool>::Instance().Raise(UIEvent::OnWinAnimationCameraEnd, true);
    RunFor(ResultDelay() + 0.1f);
    const ResultScreenSetupData& data = resultScreen().setupData();
    EXPECT_EQ(data.levelCompleted, 4);
    EXPECT_EQ(data.type, CharacterType::Pepper_Yellow);
    // The win goes from level 3 to 4, so progress towards the character that opens at 4 runs from
    // 3/4 to 4/4. That character has just opened, yet the screen must still show it at full
    // progress and not move on to the following one.
    EXPECT_NEAR(data.prevCharacterProrgess, 0.75f, 1e-6);
    EXPECT_EQ(data.currentCharacterProrgess, 1.0f);
    EXPECT_TRUE(StoreController::IsOpenned(CharacterType::Pepper_Yellow));
}

TEST_F(GameManagerTest, DebugWinAdvancesTheStoredLevelBeforeItWaits) {
    Launch();
    EventRecorder<GameManager::Event, bool> shown;
    shown.Listen(GameManager::Event::ResultScreenShowed);
    manager().DebugWin();
    // Both checks come before any frame runs: the level is stored within the call, while the
    // screen waits for a short delay that ends inside the next 0.12 seconds.
    EXPECT_EQ(Preferences::GetInt("CurrentLevel", 0), 2);
    EXPECT_TRUE(shown.seen.empty());
    RunFor(0.12f);
    EXPECT_EQ(shown.seen, std::vector<bool>{true});
    EXPECT_EQ(resultScreen().setupData().levelCompleted, 2);
}

TEST_F(GameManagerTest, GiftLevelAndDebugSwitchesReachTheResultScreen) {
    Preferences::SetInt("CurrentLevel", 5);
    Launch();
    manager().DebugWin();
    RunFor(0.12f);
    // The win moves level 5 to 6, and level 6 is a gift level without any debug switch.
    EXPECT_EQ(resultScreen().setupData().levelType, GameProgressItemType::Gift);

    manager().ContinueToNextLevel();
    manager().settings.debugGift = true;
    manager().settings.debugCharacter = true;
    manager().DebugWin();
    RunFor(0.12f);
    // The second win moves 6 to 7. The gift type and the full character progress are now checked
    // with both switches on.
    EXPECT_EQ(resultScreen().setupData().levelCompleted, 7);
    EXPECT_EQ(resultScreen().setupData().levelType, GameProgressItemType::Gift);
    EXPECT_EQ(resultScreen().setupData().currentCharacterProrgess, 1.0f);
}

TEST_F(GameManagerTest, MissingIconStopsTheResultRoutineWithItsError) {
    Launch();
    auto& groups = manager().GetStoreController()->storeGroupDatas;
    for (auto& group : groups) {
        for (auto& data : group.characterDatas) {
            if (data.type == CharacterType::Pepper_Yellow) {
                // A win from level 1 shows progress towards this character, so its empty icon is
                // the one the result routine runs into.
                data.icon.clear();
            }
        }
    }
    EventRecorder<GameManager::Event, bool> shown;
    shown.Listen(GameManager::Event::ResultScreenShowed);
    LogCapture log;
    manager().DebugWin();
    RunFor(0.12f);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "ShowResultScreenDelay tried to show null icon for characterType: "
                             "Pepper_Yellow"));
    // The routine stops before it raises its event or shows the screen, so a missing icon leaves
    // both undone.
    EXPECT_TRUE(shown.seen.empty());
    EXPECT_FALSE(Find("ResultScreen").activeSelf());
}

TEST_F(GameManagerTest, ContinueToNextLevelPreparesTheNextCourse) {
    Launch();
    manager().StartGame();
    player().transform().SetPosition({2, 0, 60});
    RunFor(0.05f);
    EXPECT_EQ(manager().GetAllCharactersInRunCount(), 1);
    FinishRace();
    // The finish moves level 1 to 2 and this call moves 2 to 3. That is why the generator is
    // expected to have built 1 at launch and 3 on continuing, with no course for 2.
    manager().DebugWin();
    RunFor(0.12f);

    EventRecorder<GameLoopEvent, bool> continued;
    continued.Listen(GameLoopEvent::ContinueGame);
    // The result screen's next level is the screen switcher's, which continues.
    resultScreen().NextLevel();
    EXPECT_EQ(manager().GetGameState(), GameState::WaitingToStart);
    EXPECT_EQ(manager().GetAllCharactersInRunCount(), 0);
    EXPECT_EQ(continued.seen, std::vector<bool>{true});
    EXPECT_EQ(generator().levels, (std::vector<int>{1, 3}));
    EXPECT_FALSE(Find("ResultScreen").activeSelf());
    EXPECT_TRUE(Find("MainScreen").activeSelf());
    EXPECT_FALSE(Find("GameScreen").activeSelf());
    // Back at the start, raised by 3 units.
    EXPECT_EQ(player().transform().position(), Vector3(0, 3, 0));
    EXPECT_FALSE(player().animator->GetBool(Character::Win()));
}

TEST_F(GameManagerTest, ClaimedCharacterIsOpenedSelectedAndTheGameContinues) {
    Launch();
    StoreController::OpenCharacter(CharacterType::Milk_Pink, true);
    EventRecorder<GameLoopEvent, bool> continued;
    continued.Listen(GameLoopEvent::ContinueGame);
    // The claim is handled entirely inside Raise: the checks follow without a frame in between.
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
        StoreControllerEvent::OnNewCharacterClaimed, CharacterType::Milk_Pink);
    EXPECT_FALSE(StoreController::IsDelayed(CharacterType::Milk_Pink));
    EXPECT_EQ(Preferences::GetInt("LastSelectedCharacter", -1), EnumInt(CharacterType::Milk_Pink));
    EXPECT_EQ(continued.seen, std::vector<bool>{true});
}

TEST_F(GameManagerTest, PlayerRespawnSetsInProgressWhateverTheState) {
    Launch();
    manager().SetGameState(GameState::Finished);
    GameObject& bot = scene().CreateGameObject("Bot");
    Character& botCharacter = bot.AddComponent<Character>();
    botCharacter.isBot = true;
    auto& bus = GameEventsSystem<GameLoopEvent, Character*>::Instance();
    // A bot's respawn uses the same bus and must not change the state; only the player's does,
    // even from Finished.
    bus.Raise(GameLoopEvent::CharacterRespawned, &botCharacter);
    EXPECT_EQ(manager().GetGameState(), GameState::Finished);
    bus.Raise(GameLoopEvent::CharacterRespawned, &player());
    EXPECT_EQ(manager().GetGameState(), GameState::InProgress);
}

TEST_F(GameManagerTest, PlayerDeathIsAnsweredByARespawnAfterFiveSeconds) {
    Launch();
    // Starting from Finished makes the respawn visible, since it is what turns the state to
    // InProgress. The waits check it at 4.9 and 5.1 seconds.
    manager().SetGameState(GameState::Finished);
    GameEventsSystem<GameLoopEvent, Character*>::Instance().Raise(GameLoopEvent::EndGame,
                                                                  &player());
    RunFor(4.9f);
    EXPECT_EQ(manager().GetGameState(), GameState::Finished);
    RunFor(0.2f);
    EXPECT_EQ(manager().GetGameState(), GameState::InProgress);
}

TEST_F(GameManagerTest, JewelsPayFiveCoinsEachAndEveryChangeIsStored) {
    Preferences::SetInt("CoinsCount", 10);
    Launch();
    EXPECT_EQ(manager().Coins(), 10);
    EventRecorder<CoinsEvent, int> changed;
    changed.Listen(CoinsEvent::OnCountChanged);
    // Three jewels at five coins each take the stored 10 to 25.
    GameEventsSystem<JewelEvent, int>::Instance().Raise(JewelEvent::Collected, 3);
    EXPECT_EQ(manager().Coins(), 25);
    EXPECT_EQ(changed.seen, std::vector<int>{25});
    EXPECT_EQ(Preferences::GetInt("CoinsCount", 0), 25);

    manager().AddCoins(5);
    EXPECT_EQ(Preferences::GetInt("CoinsCount", 0), 30);
    manager().WithdrawCoins(12);
    EXPECT_EQ(manager().Coins(), 18);
    // Withdrawing more than the balance stops at zero: 18 less 100 leaves 0, not -82, and the
    // change is still announced and stored.
    manager().WithdrawCoins(100);
    EXPECT_EQ(manager().Coins(), 0);
    EXPECT_EQ(Preferences::GetInt("CoinsCount", -1), 0);
    EXPECT_EQ(changed.seen, (std::vector<int>{25, 30, 18, 0}));
}

TEST_F(GameManagerTest, StartRequestArmsThePlayersStartPress) {
    Launch();
    auto* input = player().GetComponent<InputController>();
    manager().OnStartRequested();
    EXPECT_TRUE(input->OnStartPressed());
    // The press stays armed until it is cancelled; no frame runs between these calls.
    manager().OnStartCanceled();
    EXPECT_FALSE(input->OnStartPressed());
}

TEST_F(GameManagerTest, InputIsDisabledWhileTheResultScreenIsShown) {
    Launch();
    EXPECT_TRUE(manager().IsInputEnabled());
    manager().DebugWin();
    RunFor(0.12f);
    EXPECT_FALSE(manager().IsInputEnabled());
    // The rate popup is not showing, which rules it out as the reason for the disabled input.
    EXPECT_FALSE(manager().IsRatePopupVisible());
}

TEST_F(GameManagerTest, ASecondManagerIsDestroyedAndLeavesTheBusesAlone) {
    Launch();
    GameManager* first = GameManager::Instance();
    GameObject& extra = scene().CreateGameObject("GameManager (2)");
    extra.AddComponent<GameManager>();
    engine().RunFrames(1);
    EXPECT_EQ(GameManager::Instance(), first);
    for (GameObject* root : scene().RootObjects()) {
        EXPECT_NE(root->name, "GameManager (2)");
    }
    // If the second manager had cleared the buses on its way out, the first would miss this jewel
    // and the coins would stay at 0 instead of 5.
    GameEventsSystem<JewelEvent, int>::Instance().Raise(JewelEvent::Collected, 1);
    EXPECT_EQ(manager().Coins(), 5);
}

TEST_F(GameManagerTest, DestroyingTheManagerClearsEveryBus) {
    Launch();
    EventRecorder<CoinsEvent, int> changed;
    changed.Listen(CoinsEvent::OnCountChanged);
    Shutdown();
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(SystemTracker::Count(), 0u);
    // The recorder was dropped with the cleared buses, so a raise after the shutdown must not
    // reach it.
    GameEventsSystem<CoinsEvent, int>::Instance().Raise(CoinsEvent::OnCountChanged, 1);
    EXPECT_TRUE(changed.seen.empty());
}

TEST_F(GameManagerTest, GoToLevelLoadsTheSceneOfThatEntry) {
    Launch();
    engine().RegisterScene("Sandbox", [](Scene& s) { s.CreateGameObject("Sand"); });
    // The index counts from zero into this list, so 1 loads Sandbox, and 2, one past the end,
    // throws.
    manager().settings.levels = {{"Game"}, {"Sandbox"}};
    manager().GoToLevel(1);
    EXPECT_EQ(scene().name(), "Sandbox");
    // The manager's object survives the load.
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->gameObject().name, "GameManager");
    EXPECT_THROW(manager().GoToLevel(2), std::out_of_range);
}

TEST_F(GameManagerTest, DebugResetSwitchesReplaceStoredCoinsAndAdsLevels) {
    TempFolder folder;
    WriteFile(folder / "tuning.json",
              R"({"GameManager": {"debugResetCoins": true, "debugResetCoinsCount": 100,
                  "debugResetAdsLevel": true}})");
    // The tuning file has to be set before Launch, and the folder must live until the launch is
    // over. The switches then win over the stored values: 7 coins become 100 and the ads level
    // goes from 3 to 0.
    options.tuningFile = folder / "tuning.json";
    Preferences::SetInt("CoinsCount", 7);
    Preferences::SetInt("adsLevels", 3);
    Launch();
    EXPECT_EQ(manager().Coins(), 100);
    EXPECT_EQ(Preferences::GetInt("CoinsCount", 0), 100);
    EXPECT_EQ(Preferences::GetInt("adsLevels", -1), 0);
}

}  // namespace
}  // namespace kivo::testing
