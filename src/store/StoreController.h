#pragma once

#include <string>
#include <vector>

#include "core/CharacterType.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class LevelSystem;

// StoreController's tuning values; a scene reads them from its tuning file's "StoreController"
// section.
struct StoreControllerSettings {
    bool debug_shouldClearCharacterProgress = false;
    bool debug_shouldOpenAll = false;

    template <typename Fields>
    void Describe(Fields& field) {
        field("debug_shouldClearCharacterProgress", debug_shouldClearCharacterProgress);
        field("debug_shouldOpenAll", debug_shouldOpenAll);
    }
};

// The characters of the store: which are open, how each opens (level
// thresholds, a random purchase for coins, a claim through an advertisement),
// what the next one costs, how far the player is towards the next level
// character and which one is selected. Open and claim flags live in the
// persistent store and are read from it every time.
class StoreController : public Component {
  public:
    CharacterType defaultCharacterType = CharacterType::Pepper;
    StoreControllerSettings settings;
    std::vector<StoreGroupData> storeGroupDatas;
    std::vector<int> characterForCoinsPriceProgression;
    std::vector<int> characterForLevelPriceProgression;
    std::vector<int> coinsForAdsProgression;
    std::vector<int> progressForAdsProgression;

    const std::vector<StoreGroupData>& StoreGroupDatas() const { return storeGroupDatas; }
    void SetStoreGroupDatas(std::vector<StoreGroupData> groups) {
        storeGroupDatas = std::move(groups);
    }

    // Announces the progress towards the next level character, then reopens the
    // stored selection (the store screen scrolls to it). Each time the store is shown.
    void OnStoreShowed();
    bool CanOpenCharacterForCoins(int coins) const;
    // 1 for an open character; the level rule's progress for the character in
    // progress; else 0.
    float GetProgressForCharacter(CharacterType type) const;
    // The level of the level system plus the levels bought with advertisements.
    int GetCurrentLevel() const;
    // The character in progress at `currentLevel` by the level thresholds, and
    // how far it is.
    void GetCurrentCharacterProgress(int currentLevel, CharacterType& characterType,
                                     float& progress) const;
    // Empty when no group holds the type.
    std::string GetIconForCharacterType(CharacterType characterType) const;
    CharacterType GetLastSelectedCharacter() const;
    // Every character in `isOpenned`'s state, in value order.
    std::vector<CharacterType> GetCharacterTypesListInState(bool isOpenned) const;
    bool HasCharacterToOpenForAds() const;
    bool HasCharacterToOpenForCoins() const;
    bool HasCharacterToOpenForLevels() const;
    // Pays the next price for a random closed coin character and opens it;
    // false, changing nothing, without a candidate or enough coins.
    bool OpenRandomCharacter();
    // Open (also waiting for its claim, or with debug_shouldOpenAll) or Closed.
    StoreItemViewState GetCharacterState(CharacterType type) const;
    std::vector<CharacterType> GetArrayOfCharacterTypesWith(StoreItemViewState state,
                                                            OpenMethod openMethod) const;
    int GetNextPriceForRandomCharacter() const;
    int GetNextPriceForAdsInStore() const;
    int GetCurrentCharacterAdsSpeedUp() const;
    // Entry n of the list for n open characters of the method, the last entry
    // for none or past the end.
    int GetPriceFromList(const std::vector<int>& pricesList, OpenMethod openMethod) const;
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
    bool TryGetRandomCharacterToOpen(CharacterType& nextCharacterType) const;
    void OpenCharacter(CharacterType type);
    void UpdateCurrentCharactersOpenState(int newLevel);
    void OnFirstLaunch(bool isFirstLaunch);
    void OnCharacterSelected(CharacterType type);

    Ref<LevelSystem> levelSystem_;
    int adsLevels_ = 0;
};

}  // namespace kivo
