#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/CharacterType.h"
#include "core/LevelData.h"

namespace kivo {

// What the game manager hands to the result screen after a won level.
struct ResultScreenSetupData {
    // The current level, already advanced.
    int levelCompleted = 0;
    GameProgressItemType levelType = GameProgressItemType::NotCompleted;
    int rewardValue = 0;
    int giftReward = 0;
    std::vector<LevelData> itemsData;
    // The character in progress before this level, and its icon.
    CharacterType type = CharacterType::NONE;
    std::string characterSprite;
    float prevCharacterProrgess = 0;
    float currentCharacterProrgess = 0;
    int rewardMultiplier = 0;
    int progressForAds = 0;
};

// The result screen as screen switching sees it.
class IResultScreen {
  public:
    using Listener = std::function<void()>;

    virtual ~IResultScreen() = default;
    virtual void Setup(const ResultScreenSetupData& setupData) = 0;
    // Adds a listener to the collect button's clicks.
    virtual void SubscribeOnCollectReward(Listener listener) = 0;
    // Remembers one listener, replacing the previous one.
    virtual void SubscribeOnNextLevel(Listener listener) = 0;
    virtual void OnCollectGift() = 0;
};

}  // namespace kivo
