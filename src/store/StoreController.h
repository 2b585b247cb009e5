#pragma once

#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "store/CharacterType.h"

namespace kivo {

class LevelSystem;

// The characters of the store: which are open, how those that open by levels
// progress, what the result screen shows. Open and claim flags live in the
// persistent store and are read from it every time.
class StoreController : public Component {
  public:
    CharacterType defaultCharacterType = CharacterType::Pepper;
    bool debug_shouldClearCharacterProgress = false;
    bool debug_shouldOpenAll = false;
    std::vector<StoreGroupData> storeGroupDatas;
    std::vector<int> characterForCoinsPriceProgression;
    std::vector<int> characterForLevelPriceProgression;
    std::vector<int> coinsForAdsProgression;
    std::vector<int> progressForAdsProgression;

    // The level of the level system plus the levels bought with advertisements.
    int GetCurrentLevel() const;
    // The character in progress at `currentLevel` by the level thresholds, and
    // how far it is.
    void GetCurrentCharacterProgress(int currentLevel, CharacterType& characterType,
                                     float& progress) const;
    // Empty when no group holds the type.
    std::string GetIconForCharacterType(CharacterType characterType) const;
    CharacterType GetLastSelectedCharacter() const;
    StoreItemViewState GetCharacterState(CharacterType type) const;
    std::vector<CharacterType> GetArrayOfCharacterTypesWith(StoreItemViewState state,
                                                            OpenMethod openMethod) const;
    int GetPriceFromList(const std::vector<int>& pricesList, OpenMethod openMethod) const;
    int GetCurrentCharacterAdsSpeedUp() const;
    void UpdatedAdsLevel(int adsLevels) { adsLevels_ = adsLevels; }

    // Stores the open flag and the claim flag (`delayed`), then announces it.
    static void OpenCharacter(CharacterType type, bool delayed);
    // Every character, NONE left out.
    static std::vector<CharacterType> GetCharacterTypes();
    static bool GetDelayedCharacter(CharacterType& character);
    static bool IsDelayed(CharacterType type);
    static bool IsOpenned(CharacterType type);

    void Awake() override;
    void Start() override;

  private:
    static std::string ClaimKey(CharacterType type);
    std::vector<CharacterType> GetArrayOfCharacterTypesWith(OpenMethod openMethod) const;
    void OpenCharacter(CharacterType type);
    void UpdateCurrentCharactersOpenState(int newLevel);
    void OnFirstLaunch(bool isFirstLaunch);
    void OnCharacterSelected(CharacterType type);

    Ref<LevelSystem> levelSystem_;
    int adsLevels_ = 0;
};

}  // namespace kivo
