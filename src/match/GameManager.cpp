/*
 * Runs the match's state and the player's progress from level to level. Start subscribes the
 * handlers, loads the coins and generates the first course; StartGame begins the race,
 * LevelCompleted finishes it, and the end of the camera's glide schedules the result screen.
 * ContinueToNextLevel respawns the player, generates the next course and goes back to waiting.
 * Coin changes pass through SetCoins, which stores and announces them. UpdateProgress keeps a
 * sorted list of runners, which the ranking queries read.
 */
#include "match/GameManager.h"

#include "platform/prefs/Preferences.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "characters/Character.h"
#include "characters/InputController.h"
#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/ILevelGenerator.h"
#include "core/LevelData.h"
#include "core/SystemTracker.h"
#include "course/BackgroundGenerator.h"
#include "course/JewelEvent.h"
#include "match/LevelSystem.h"
#include "match/LevelSystemHelper.h"
#include "match/RespawnablesManager.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/base/Format.h"
#include "platform/base/Random.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Time.h"
#include "results/IResultScreen.h"
#include "screens/UIController.h"
#include "screens/UIEvent.h"
#include "services/AdsController.h"
#include "services/AnalyticsEvent.h"
#include "services/SoundManager.h"
#include "services/VibroController.h"
#include "services/VibroControllerHelper.h"
#include "store/StoreController.h"

namespace kivo {

namespace {

// Coin sums are made in long long and cut back here, so 2147483640 plus 100 stays at 2147483647
// instead of overflowing.
int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void RaiseMainMenu() {
    GameEventsSystem<AnalyticsEvent, bool>::Instance().Raise(AnalyticsEvent::MainMenu, true);
}

}  // namespace

// UpdateProgress passes its progress value as the distance, and the ranking takes the larger value
// as further ahead.
GameManager::CharacterPositionData::CharacterPositionData(float distanceToFinish, Character* runner)
    : character(runner), distance(distanceToFinish) {}

// --- Creation -------------------------------------------------------------

void GameManager::Awake() {
    // The first manager to wake becomes the instance; another one asks the scene to destroy its
    // object.
    if (!instance_) {
        instance_ = this;
    } else if (instance_.get() != this) {
        scene().Destroy(&gameObject());
    }
    scene().DontDestroyOnLoad(gameObject());

    if (auto* generator = GetComponent<ILevelGenerator>()) {
        // The reference is held as a Component, and LevelGenerator() casts it back to the
        // interface on each use.
        levelGenerator_ = dynamic_cast<Component*>(generator);
    }
    backgroundGenerator_ = GetComponent<BackgroundGenerator>();
    storeController_ = GetComponent<StoreController>();
    vibroController_ = GetComponent<VibroController>();
    adsController_ = GetComponent<AdsController>();
    respawnablesManager_ = GetComponent<RespawnablesManager>();

    Time::SetTargetFrameRate(60);
}

void GameManager::Start() {
    // The default of true makes a store without this key count as a first launch. The flag is
    // saved as false before the event is raised, so a handler that reads it back already finds
    // false.
    if (GameDataRepository<GameManagerDataKeys>::GetBool(GameManagerDataKeys::IsFirstLaunch,
                                                         true)) {
        GameDataRepository<GameManagerDataKeys>::SaveBool(GameManagerDataKeys::IsFirstLaunch,
                                                          false);
        GameEventsSystem<GameManagerDataKeys, bool>::Instance().Raise(
            GameManagerDataKeys::IsFirstLaunch, true);
        GameDataRepository<GameDataKeys>::SaveString(GameDataKeys::PlayerName,
                                                     settings.defaultName);
    }
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Subscribe(
        LevelSystemEvent::LevelCompleted, {this, &GameManager::OnLevelCompleted}, true);
    GameEventsSystem<UIEvent, bool>::Instance().Subscribe(
        UIEvent::OnWinAnimationCameraEnd, {this, &GameManager::OnWinAnimationCameraEnd}, true);
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Subscribe(
        StoreControllerEvent::OnNewCharacterClaimed, {this, &GameManager::OnNewCharacterClaimed},
        true);
    GameEventsSystem<GameLoopEvent, Character*>::Instance().Subscribe(
        GameLoopEvent::CharacterRespawned, {this, &GameManager::OnCharacterRespawned}, true);
    if (settings.debugResetAdsLevel) {
        GameDataRepository<std::string>::SaveInt("adsLevels", 0);
    }
    // The balance and the jewel handler are ready before the first course is generated.
    SetupCoins();
    GenerateLevel();
    RaiseMainMenu();
}

void GameManager::OnDestroy() {
    // A result screen still waiting for its delay must not resume on a destroyed manager.
    StopAllCoroutines();
    // A second manager, destroyed at its creation, leaves the running game's
    // buses alone.
    if (instance_.get() == this) {
        SystemTracker::ClearAll();
    }
}

void GameManager::SetPlayerCharacter(Character* character) {
    playerCharacter = character;
}

void GameManager::SetStoreController(StoreController* controller) {
    storeController_ = controller;
}

// --- Coins ----------------------------------------------------------------

void GameManager::SetCoins(int value) {
    // The field and the store are set before the event, so a listener that reads either one finds
    // the new balance.
    coinsCount_ = value;
    GameDataRepository<JewelData>::SaveInt(JewelData::CoinsCount, value);
    GameEventsSystem<CoinsEvent, int>::Instance().Raise(CoinsEvent::OnCountChanged, value);
}

void GameManager::SetupCoins() {
    if (settings.debugResetCoins) {
        SetCoins(settings.debugResetCoinsCount);
        GameDataRepository<JewelData>::SaveInt(JewelData::CoinsCount,
                                               settings.debugResetCoinsCount);
    } else {
        // Going through SetCoins also announces the loaded balance to whoever has subscribed by
        // now.
        SetCoins(GameDataRepository<JewelData>::GetInt(JewelData::CoinsCount, 0));
    }
    // Subscribed after the balance is set, because a jewel counted earlier would be overwritten by
    // the SetCoins above.
    GameEventsSystem<JewelEvent, int>::Instance().Subscribe(
        JewelEvent::Collected, {this, &GameManager::OnJewelCollected}, true);
}

void GameManager::OnJewelCollected(int count) {
    // The count is widened before the multiplication, so the product cannot overflow an int. With
    // 10 coins, a count of 2 and 5 coins per jewel object, the balance becomes 20.
    SetCoins(ClampToInt(static_cast<long long>(coinsCount_) +
                        static_cast<long long>(count) *
                            settings.countOfJewelsInOneCollectableJewelObject));
}

void GameManager::AddCoins(int count) {
    SetCoins(ClampToInt(static_cast<long long>(coinsCount_) + count));
}

void GameManager::WithdrawCoins(int count) {
    // Withdrawing more than the balance empties it, 30 less 50 giving 0, and the caller gets no
    // sign of the shortfall.
    SetCoins(std::max(0, ClampToInt(static_cast<long long>(coinsCount_) - count)));
}

// --- Handlers -------------------------------------------------------------

void GameManager::OnLevelCompleted(Character* character) {
    VibroControllerHelper::PlayLong();
    SoundManager::PlayGameSound(SoundLibrary::Finish());
    if (character) {
        character->OnWin();
    }
    // From here UpdateProgress ignores reports, so the standings stay as they were at the finish
    // until the state changes.
    gameState_ = GameState::Finished;
}

void GameManager::OnWinAnimationCameraEnd(bool) {
    UIController* ui = uiController.get();
    // Without a UI controller the delay falls back to 3.5 seconds.
    float delay = ui ? ui->ResultScreenShowDelayAfterCameraAnimationEnd() : 3.5f;
    StartCoroutine(ShowResultScreenDelay(delay));
}

void GameManager::OnNewCharacterClaimed(CharacterType type) {
    // The character is opened before its selection is announced, so listeners to the selection
    // come after the unlock. Claiming a character also moves the game on to the next level.
    StoreController::OpenCharacter(type, false);
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
        StoreControllerEvent::OnCharacterSelected, type);
    ContinueToNextLevel();
}

void GameManager::OnCharacterRespawned(Character* character) {
    // The respawn of a bot leaves the state alone; the player's puts the race back in progress.
    if (character && character == PlayerCharacter()) {
        gameState_ = GameState::InProgress;
    }
}

// --- The level loop -------------------------------------------------------

ILevelGenerator* GameManager::LevelGenerator() const {
    Component* c = levelGenerator_.get();
    // An empty reference gives null, and the callers then skip their generator step.
    return c ? dynamic_cast<ILevelGenerator*>(c) : nullptr;
}

// The course comes first because the background, distanceToFinish and the level system all take
// its length. Without a generator the length stays 0 and the later steps still run; without a
// level system the course is that of level 1.
void GameManager::GenerateLevel() {
    float length = 0;
    if (ILevelGenerator* generator = LevelGenerator()) {
        length = generator->GenerateCourse(levelSystem ? levelSystem->CurrentLevel() : 1);
    }
    if (BackgroundGenerator* background = backgroundGenerator_.get()) {
        background->Generate(length);
    }
    distanceToFinish = length;
    if (LevelSystem* system = levelSystem.get()) {
        system->GameStarted(PlayerCharacter(), length);
    }
    // Marks a generated level, not the start of the race, which StartGame announces with
    // LevelStarted.
    GameEventsSystem<GameLoopEvent, bool>::Instance().Raise(GameLoopEvent::GameStarted, true);
}

void GameManager::StartGame() {
    // The far end of the course may still be on its way.
    if (ILevelGenerator* generator = LevelGenerator()) {
        generator->CompleteCourse();
    }
    if (UIController* ui = uiController.get()) {
        ui->ShowGameUI();
    }
    // Set before the event, so handlers of LevelStarted already see the race in progress.
    gameState_ = GameState::InProgress;
    GameEventsSystem<LevelSystemEvent, int>::Instance().Raise(LevelSystemEvent::LevelStarted,
                                                              GetCurrentLevel());
}

// Leads from a finished race back to the menu. The state changes first, then the player is
// respawned, and the new course is generated before the screens switch and ContinueGame is raised.
void GameManager::ContinueToNextLevel() {
    gameState_ = GameState::WaitingToStart;
    if (RespawnablesManager* respawns = respawnablesManager_.get()) {
        respawns->Respawn(PlayerCharacter(), true);
    }
    GenerateLevel();
    // Drops the last race's runners, so places and the runner count build up afresh from new
    // reports.
    _distancesToFinishList.clear();
    if (UIController* ui = uiController.get()) {
        ui->HideResultScreen();
        ui->StartScreen(true);
    }
    // CameraManager answers by trailing again and snapping to its follower's view, so this comes
    // after the respawn.
    GameEventsSystem<GameLoopEvent, bool>::Instance().Raise(GameLoopEvent::ContinueGame, true);
    RaiseMainMenu();
    // A quiet moment between races: fold the write-ahead log into the store.
    Preferences::Checkpoint();
}

void GameManager::GoToLevel(int levelNumber) {
    // levelNumber is an index into settings.levels: with 3 entries, 0 to 2 pass and 3 throws
    // before anything has changed.
    if (levelNumber < 0 || static_cast<size_t>(levelNumber) >= settings.levels.size()) {
        throw std::out_of_range(Format("GoToLevel: no level {0}", levelNumber));
    }
    const std::string& name = settings.levels[static_cast<size_t>(levelNumber)].levelName;
    // The named scene is already loaded, so the current level is rebuilt in place instead of
    // loading the scene again.
    if (name == scene().name()) {
        JumpToLevel(GetCurrentLevel());
        return;
    }
    Engine* engine = Engine::current();
    if (!engine) {
        throw std::logic_error("GoToLevel needs a running engine");
    }
    engine->LoadScene(name);
}

void GameManager::JumpToLevel(int level) {
    // Pending routines of the old level, such as a delayed result screen or a respawn, would
    // otherwise run on into the new one.
    StopAllCoroutines();
    if (RespawnablesManager* respawns = respawnablesManager_.get()) {
        respawns->StopAllCoroutines();
    }
    if (LevelSystem* system = levelSystem.get()) {
        // Saved before ContinueToNextLevel, whose GenerateLevel asks the level system for the
        // current level.
        system->SaveLevel(level);
    }
    ContinueToNextLevel();
}

// Goes to the result screen without the finish events: progress is saved here, the screen follows
// after 0.1 s, and gameState_ is left as it was.
void GameManager::DebugWin() {
    if (LevelSystem* system = levelSystem.get()) {
        system->SaveCurrentLevelProgress();
    }
    StartCoroutine(ShowResultScreenDelay(0.1f));
}

Routine GameManager::ShowResultScreenDelay(float delay) {
    // The levels and progress below are read after the wait, so they include changes made during
    // it.
    co_await WaitForSeconds{delay};
    StoreController* store = storeController_.get();
    if (!store) {
        throw std::logic_error("ShowResultScreenDelay needs the store controller");
    }
    int currentLevel = GetCurrentLevel();
    std::vector<LevelData> itemsData = LevelSystemHelper::GetLevelsData(currentLevel);
    int effectiveLevel = store->GetCurrentLevel();
    CharacterType previousType, nextType;
    float previousProgress, nextProgress;
    // Progress is read at two neighbouring levels so that the screen gets a before and an after:
    // effective level 7 reads 6 and 7.
    store->GetCurrentCharacterProgress(effectiveLevel - 1, previousType, previousProgress);
    store->GetCurrentCharacterProgress(effectiveLevel, nextType, nextProgress);
    int progressForAds = store->GetCurrentCharacterAdsSpeedUp();
    // A new type means that the previous character was completed at this level, so its bar ends
    // full instead of taking the next character's share. For example, 0.8 followed by 0.1 of
    // another type is passed on as 0.8 and 1.
    if (previousType != nextType) {
        nextProgress = 1;
    }
    // The icon belongs to the previous type, the one whose progress is shown. An empty name throws
    // before ResultScreenShowed is raised, so listeners hear nothing of the failed attempt.
    std::string icon = store->GetIconForCharacterType(previousType);
    if (icon.empty()) {
        throw std::runtime_error(
            Format("ShowResultScreenDelay tried to show null icon for characterType: {0}",
                   EnumName(previousType)));
    }
    GameEventsSystem<Event, bool>::Instance().Raise(Event::ResultScreenShowed, true);

    ResultScreenSetupData data;
    data.levelCompleted = currentLevel;
    data.levelType = settings.debugGift ? GameProgressItemType::Gift
                                        : LevelSystemHelper::GetItemType(currentLevel);
    // Both rewards are drawn whatever the level type, so the screen receives a gift amount and a
    // level amount each time.
    data.giftReward = GetRandomGiftReward();
    data.rewardValue = GetRandomLevelReward();
    data.itemsData = std::move(itemsData);
    data.type = previousType;
    data.characterSprite = icon;
    data.prevCharacterProrgess = previousProgress;
    // The debug setting shows a completed character whatever the real progress is.
    data.currentCharacterProrgess = settings.debugCharacter ? 1.0f : nextProgress;
    data.rewardMultiplier = settings.rewardMultiplier;
    data.progressForAds = progressForAds;
    if (UIController* ui = uiController.get()) {
        ui->ShowResultScreen(data);
    }
}

// Hands the press to the player's InputController instead of calling StartGame here. Without a
// player or that component the request is dropped.
void GameManager::OnStartRequested() {
    Character* player = PlayerCharacter();
    if (auto* input = player ? player->GetComponent<InputController>() : nullptr) {
        input->SetOnStartPressed(true);
    }
}

// Takes back the flag set by OnStartRequested, under the same conditions.
void GameManager::OnStartCanceled() {
    Character* player = PlayerCharacter();
    if (auto* input = player ? player->GetComponent<InputController>() : nullptr) {
        input->SetOnStartPressed(false);
    }
}

// --- Queries --------------------------------------------------------------

int GameManager::GetCurrentLevel() const {
    LevelSystem* system = levelSystem.get();
    // The fallback of 1 matches the level that GenerateLevel uses when there is no level system.
    return system ? system->CurrentLevel() : 1;
}

bool GameManager::IsInputEnabled() const {
    UIController* ui = uiController.get();
    // With no UI controller input counts as enabled, while the rate popup below counts as hidden.
    return !ui || ui->isMainScreenVisible();
}

bool GameManager::IsRatePopupVisible() const {
    UIController* ui = uiController.get();
    return ui && ui->IsRateScreenVisible();
}

int GameManager::GetRandomGiftReward() const {
    return Random::Range(settings.giftRewardMin, settings.giftRewardMax);
}

int GameManager::GetRandomLevelReward() const {
    return Random::Range(settings.levelRewardMin, settings.levelRewardMax);
}

// --- Standings ------------------------------------------------------------

namespace {

// -1: a first, 0: level (within 0.01), +1: b first.
int CompareProgress(const GameManager::CharacterPositionData& a,
                    const GameManager::CharacterPositionData& b) {
    if (a.distance > b.distance) {
        return -1;
    }
    // Reached when a is not ahead: 10.000 against 10.005 is level, while 10.005 against 10.000 has
    // already returned -1. UpdateProgress swaps on results above 0, so both pairs keep their
    // order.
    if (std::fabs(a.distance - b.distance) < 0.01f) {
        return 0;
    }
    return 1;
}

}  // namespace

// Adds a runner at its first report and overwrites its value at later ones, then restores the
// order. A null character is ignored, as is any report after the finish.
void GameManager::UpdateProgress(Character* character, float progress) {
    if (gameState_ == GameState::Finished || !character) {
        return;
    }
    auto it = std::find_if(
        _distancesToFinishList.begin(), _distancesToFinishList.end(),
        [character](const CharacterPositionData& d) { return d.character.get() == character; });
    if (it == _distancesToFinishList.end()) {
        _distancesToFinishList.emplace_back(progress, character);
    } else {
        it->distance = progress;
    }
    // The comparison is not a strict weak order (the tolerance makes level
    // racers equal without making "level" transitive), which std::sort does
    // not allow; an insertion sort only moves a racer ahead of one that is
    // clearly behind it, and never misbehaves.
    auto& list = _distancesToFinishList;
    // Sorts the furthest runner to the front: 5, 9, 7 becomes 9, 5, 7 and then 9, 7, 5. The list
    // is in order from the previous call, so one changed value needs few swaps.
    for (size_t i = 1; i < list.size(); ++i) {
        for (size_t j = i; j > 0 && CompareProgress(list[j - 1], list[j]) > 0; --j) {
            std::swap(list[j - 1], list[j]);
        }
    }
}

int GameManager::GetCharacterRunPosition() const {
    return GetCharacterRunPosition(PlayerCharacter());
}

int GameManager::GetCharacterRunPosition(const Character* character) const {
    // Places count from 1 for the leader; 0 means a null character or one that has not reported
    // since the list was cleared.
    if (!character) {
        return 0;
    }
    for (size_t i = 0; i < _distancesToFinishList.size(); ++i) {
        if (_distancesToFinishList[i].character.get() == character) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int GameManager::GetAllCharactersInRunCount() const {
    // Counts the runners that have reported, which can be fewer than those spawned.
    return static_cast<int>(_distancesToFinishList.size());
}

bool GameManager::IsBehindPlayer(const Character* character) const {
    if (character == PlayerCharacter()) {
        return false;
    }
    // A larger place number is further back, so place 2 for the player and 4 for the other gives
    // true. A character without a place has 0 and is not behind; a player without one counts as
    // ahead of every placed runner.
    return GetCharacterRunPosition() < GetCharacterRunPosition(character);
}

}  // namespace kivo
