#pragma once

#include <string>
#include <vector>

#include "core/CharacterType.h"
#include "core/GameLoop.h"
#include "platform/base/Enum.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

class AdsController;
class BackgroundGenerator;
class Character;
class ILevelGenerator;
class LevelSystem;
class RespawnablesManager;
class StoreController;
class UIController;
class VibroController;

// GameManager's tuning values; a scene reads them from its tuning file's "GameManager" section.
struct GameManagerSettings {
    int countOfJewelsInOneCollectableJewelObject = 5;
    std::vector<LevelSetup> levels;
    int levelRewardMin = 20;
    int levelRewardMax = 50;
    int giftRewardMin = 10;
    int giftRewardMax = 20;
    int rewardMultiplier = 2;
    float showNoThanksDelay = 3;
    std::string defaultName = "Player";
    bool debugGift = false;
    bool debugCharacter = false;
    bool debugResetCoins = false;
    int debugResetCoinsCount = 0;
    bool debugRewardedAds = false;
    bool debugResetAdsLevel = false;
    int debugCharacterPositionOverride = -1;
    // Above 0: every race starts with this many bots on its start line, and
    // none join on the way (a field of known size, as `kivo sim --bots`).
    int debugFieldBots = 0;

    template <typename Fields>
    void Describe(Fields& field) {
        field("countOfJewelsInOneCollectableJewelObject", countOfJewelsInOneCollectableJewelObject);
        field("levels", levels);
        field("levelRewardMin", levelRewardMin);
        field("levelRewardMax", levelRewardMax);
        field("giftRewardMin", giftRewardMin);
        field("giftRewardMax", giftRewardMax);
        field("rewardMultiplier", rewardMultiplier);
        field("showNoThanksDelay", showNoThanksDelay);
        field("defaultName", defaultName);
        field("debugGift", debugGift);
        field("debugCharacter", debugCharacter);
        field("debugResetCoins", debugResetCoins);
        field("debugResetCoinsCount", debugResetCoinsCount);
        field("debugRewardedAds", debugRewardedAds);
        field("debugResetAdsLevel", debugResetAdsLevel);
        field("debugCharacterPositionOverride", debugCharacterPositionOverride);
        field("debugFieldBots", debugFieldBots);
    }
};

// Drives the level loop: builds the course of the current level, starts the
// race, stops it at the player's finish, shows the result screen after the
// camera's finishing move and prepares the next level in the same scene. Keeps
// the coin balance and the race standings, and is the well-known entry point
// to the player's runner, the camera and the controllers on its object.
class GameManager : public Component, public IGameLoop {
  public:
    KIVO_NESTED_ENUM(Event, ResultScreenShowed = 0)

    // One racer's entry in the standings; larger distance is further ahead.
    struct CharacterPositionData {
        CharacterPositionData(float distanceToFinish, Character* runner);
        Ref<Character> character;
        float distance;
    };

    // Tuning values and references of the authored scene.
    Ref<GameObject> cam;
    Ref<UIController> uiController;
    Ref<Character> playerCharacter;
    Ref<LevelSystem> levelSystem;
    GameManagerSettings settings;
    // Length of the current course.
    float distanceToFinish = 0;

    // The singleton; null when there is none.
    static GameManager* Instance() { return instance_.get(); }

    Character* PlayerCharacter() const { return playerCharacter.get(); }
    void SetPlayerCharacter(Character* character);
    GameState GetGameState() const { return gameState_; }
    void SetGameState(GameState state) { gameState_ = state; }
    GameObject* Cam() const { return cam.get(); }
    StoreController* GetStoreController() const { return storeController_.get(); }
    void SetStoreController(StoreController* controller);
    VibroController* GetVibroController() const { return vibroController_.get(); }
    // Writing the coins stores them and raises CoinsEvent::OnCountChanged.
    int Coins() const { return coinsCount_; }
    void SetCoins(int value);
    float ShowNoThanksDelay() const { return settings.showNoThanksDelay; }
    void SetShowNoThanksDelay(float value) { settings.showNoThanksDelay = value; }
    bool DebugRewardedAds() const { return settings.debugRewardedAds; }
    void SetDebugRewardedAds(bool value) { settings.debugRewardedAds = value; }

    // The level loop.
    void StartGame() override;
    void ContinueToNextLevel() override;
    void EndGame() override {}
    void GenerateLevel();
    // Loads the scene of entry `levelNumber` of settings.levels; when that is
    // the scene being played (the one-scene game), its current level starts
    // again in place instead (JumpToLevel), so nothing loses its references.
    void GoToLevel(int levelNumber);
    // The developer's jump: `level` becomes the stored current level and its
    // course and field are built in place of the race, the result screen or
    // the main screen being shown, as between two levels; a result or respawn
    // still waiting is dropped.
    void JumpToLevel(int level);
    void DebugWin();
    Routine ShowResultScreenDelay(float delay);
    void OnStartRequested();
    void OnStartCanceled();

    void AddCoins(int count);
    // Not below 0.
    void WithdrawCoins(int count);
    int GetCurrentLevel() const;
    bool IsInputEnabled() const;
    bool IsRatePopupVisible() const;
    int GetRandomGiftReward() const;
    int GetRandomLevelReward() const;
    AdsController* GetAds() const { return adsController_.get(); }

    // The race standings, leader first.
    void UpdateProgress(Character* character, float progress);
    int GetCharacterRunPosition() const;
    // 1-based place; 0 without an entry.
    int GetCharacterRunPosition(const Character* character) const;
    int GetAllCharactersInRunCount() const;
    bool IsBehindPlayer(const Character* character) const;
    const std::vector<CharacterPositionData>& standings() const { return _distancesToFinishList; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void SetupCoins();
    void OnJewelCollected(int count);
    void OnLevelCompleted(Character* character);
    void OnWinAnimationCameraEnd(bool);
    void OnNewCharacterClaimed(CharacterType type);
    void OnCharacterRespawned(Character* character);
    ILevelGenerator* LevelGenerator() const;

    static inline Ref<GameManager> instance_;

    Ref<AdsController> adsController_;
    Ref<Component> levelGenerator_;
    Ref<BackgroundGenerator> backgroundGenerator_;
    Ref<StoreController> storeController_;
    Ref<RespawnablesManager> respawnablesManager_;
    Ref<VibroController> vibroController_;
    GameState gameState_ = GameState::WaitingToStart;
    int coinsCount_ = 0;
    std::vector<CharacterPositionData> _distancesToFinishList;
};

}  // namespace kivo
