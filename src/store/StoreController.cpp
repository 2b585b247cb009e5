/*
 * Decides which characters are open and what the next one costs, combining the authored groups and
 * lists with flags in the persistent store. Awake checks the lists, opens the default character
 * and those whose level is reached, and subscribes to later level changes; Start announces the
 * stored selection and then listens for new ones. Purchases and claims write their flags first and
 * raise an event after, so handlers read the new state. Prices and progress are worked out on each
 * call from the flags and the level, so no cached result has to be refreshed.
 */
#include "store/StoreController.h"

#include <algorithm>
#include <stdexcept>

#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "core/LevelData.h"
#include "match/GameManager.h"
#include "match/LevelSystem.h"
#include "platform/base/Random.h"
#include "services/VibroControllerHelper.h"

namespace kivo {

namespace {

using TypeBus = GameEventsSystem<StoreControllerEvent, CharacterType>;
using Characters = GameDataRepository<CharacterType>;
using Strings = GameDataRepository<std::string>;

// Read once, in Awake. UpdatedAdsLevel changes only the number in memory, so storing it is up to
// the caller.
const char* const kAdsLevelsKey = "adsLevels";

}  // namespace

// Part of the save format, for example "wait_for_claimPepper": a changed prefix or character name
// loses the claims already stored.
std::string StoreController::ClaimKey(CharacterType type) {
    return "wait_for_claim" + EnumName(type);
}

std::vector<CharacterType> StoreController::GetCharacterTypes() {
    std::vector<CharacterType> types;
    for (CharacterType t : EnumValues<CharacterType>()) {
        if (t != CharacterType::NONE) {
            types.push_back(t);
        }
    }
    return types;
}

// A character with no stored claim flag is not waiting.
bool StoreController::IsDelayed(CharacterType type) {
    return Strings::GetBool(ClaimKey(type), false);
}

bool StoreController::IsOpenned(CharacterType type) {
    return Characters::GetBool(type, false);
}

// Finds the first waiting character in value order, even when several wait. `character` is left
// untouched when the result is false.
bool StoreController::GetDelayedCharacter(CharacterType& character) {
    for (CharacterType t : GetCharacterTypes()) {
        if (IsDelayed(t)) {
            character = t;
            return true;
        }
    }
    return false;
}

// A delayed character gets its open flag at once and counts as open while it waits; the claim flag
// is what keeps it from being saved as the selection. Calling this again with `delayed` false
// clears the claim, vibrates and announces the opening.
void StoreController::OpenCharacter(CharacterType type, bool delayed) {
    Characters::SaveBool(type, true);
    Strings::SaveBool(ClaimKey(type), delayed);
    if (!delayed) {
        VibroControllerHelper::PlayLong();
    }
    TypeBus::Instance().Raise(delayed ? StoreControllerEvent::OnDelayedCharacterOpen
                                      : StoreControllerEvent::OnCharacterOpenned,
                              type);
}

// Unlike the overload with `delayed`, this leaves the claim flag as it is and does not vibrate.
void StoreController::OpenCharacter(CharacterType type) {
    Characters::SaveBool(type, true);
    TypeBus::Instance().Raise(StoreControllerEvent::OnCharacterOpenned, type);
}

void StoreController::Awake() {
    // Each level character needs a threshold at its own index; spare thresholds are fine. Checked
    // before any flag is written.
    if (GetArrayOfCharacterTypesWith(OpenMethod::Levels).size() >
        characterForLevelPriceProgression.size()) {
        throw std::runtime_error("types.Count != characterForLevelPriceProgression.Count");
    }
    adsLevels_ = Strings::GetInt(kAdsLevelsKey, 0);
    levelSystem_ = GetComponent<LevelSystem>();
    // The default character keeps its open flag, but every claim is cleared, its own included.
    // This comes before the level update at the end of Awake, so characters whose threshold is
    // already reached open again straight away.
    if (settings.debug_shouldClearCharacterProgress) {
        for (CharacterType t : GetCharacterTypes()) {
            if (t != defaultCharacterType) {
                Characters::SaveBool(t, false);
            }
            Strings::SaveBool(ClaimKey(t), false);
        }
    }
    Characters::SaveBool(defaultCharacterType, true);
    GameEventsSystem<GameManagerDataKeys, bool>::Instance().Subscribe(
        GameManagerDataKeys::IsFirstLaunch, {this, &StoreController::OnFirstLaunch}, true);
    GameEventsSystem<LevelSystemEvent, int>::Instance().Subscribe(
        LevelSystemEvent::LevelCompleted,
        {this, &StoreController::UpdateCurrentCharactersOpenState}, true);
    // Catches up with the level already reached, without waiting for the next completed one.
    // Without a LevelSystem the level counts as 1.
    UpdateCurrentCharactersOpenState(levelSystem_ ? levelSystem_->CurrentLevel() : 1);
}

void StoreController::Start() {
    TypeBus::Instance().Raise(StoreControllerEvent::OnCharacterSelected,
                              GetLastSelectedCharacter());
    TypeBus::Instance().Subscribe(StoreControllerEvent::OnCharacterSelected,
                                  {this, &StoreController::OnCharacterSelected}, true);
}

// Awake has already stored the default character as open; what this adds is the event.
void StoreController::OnFirstLaunch(bool isFirstLaunch) {
    if (isFirstLaunch) {
        OpenCharacter(defaultCharacterType);
    }
}

// A closed or waiting character can be selected on screen without replacing the stored selection.
// The stored flag decides, so debug_shouldOpenAll does not make a closed character storable.
void StoreController::OnCharacterSelected(CharacterType type) {
    if (!IsDelayed(type) && IsOpenned(type)) {
        GameDataRepository<GameDataKeys>::SaveInt(GameDataKeys::LastSelectedCharacter,
                                                  EnumInt(type));
    }
}

// Threshold i belongs to the i-th level character in page order, and the loop ends at the first
// threshold above the level, which relies on a rising list. At a combined level of 6, thresholds
// 3, 6, 10 open the first two. It only ever opens characters, and raises no event. The sum is made
// in long long so that adding the bought levels cannot overflow an int.
void StoreController::UpdateCurrentCharactersOpenState(int newLevel) {
    std::vector<CharacterType> types = GetArrayOfCharacterTypesWith(OpenMethod::Levels);
    const auto& thresholds = characterForLevelPriceProgression;
    for (size_t i = 0;
         i < thresholds.size() &&
         LevelSystem::ClampLevel(static_cast<long long>(newLevel) + adsLevels_) >= thresholds[i] &&
         i < types.size();
         ++i) {
        Characters::SaveBool(types[i], true);
    }
}

// The same sum as in UpdateCurrentCharactersOpenState; the two have to agree, or a character's
// progress would not match the level at which it opens.
int StoreController::GetCurrentLevel() const {
    return LevelSystem::ClampLevel(
        static_cast<long long>(levelSystem_ ? levelSystem_->CurrentLevel() : 1) + adsLevels_);
}

void StoreController::GetCurrentCharacterProgress(int currentLevel, CharacterType& characterType,
                                                  float& progress) const {
    characterType = defaultCharacterType;
    progress = 0;
    std::vector<CharacterType> types = GetArrayOfCharacterTypesWith(OpenMethod::Levels);
    const auto& p = characterForLevelPriceProgression;
    if (types.size() > p.size()) {
        throw std::runtime_error("types.Count != characterForLevelPriceProgression.Count");
    }
    if (types.empty()) {
        throw std::runtime_error("types.Count == 0");
    }
    for (size_t i = 0; i < types.size(); ++i) {
        // A threshold equal to the level counts as reached, matching the >= used for opening.
        if (p[i] > currentLevel) {
            // The part covered of the gap between two thresholds. With thresholds 3 and 7 at level
            // 4, d is 4 and the progress is 1 - 3/4 = 0.25. The first character's gap is counted
            // from 0, so threshold 4 at level 1 also gives 0.25.
            int d = i == 0 ? p[0] : p[i] - p[i - 1];
            if (d == 0) {
                throw std::runtime_error(
                    "characterForLevelPriceProgression[i] - characterForLevelPriceProgression[i - "
                    "1]");
            }
            characterType = types[i];
            progress = 1.0f - static_cast<float>(p[i] - currentLevel) / static_cast<float>(d);
            return;
        }
    }
    // Every level character's threshold is reached: the first one is reported with 0, so a caller
    // has to check for open characters itself, as GetProgressForCharacter does.
    characterType = types[0];
    progress = 0;
}

std::string StoreController::GetIconForCharacterType(CharacterType characterType) const {
    for (const StoreGroupData& group : storeGroupDatas) {
        for (const CharacterData& data : group.characterDatas) {
            // Empty slots are passed over, so asking for NONE gives an empty name.
            if (data.type != CharacterType::NONE && data.type == characterType) {
                return data.icon;
            }
        }
    }
    return {};
}

CharacterType StoreController::GetLastSelectedCharacter() const {
    const int stored =
        GameDataRepository<GameDataKeys>::GetInt(GameDataKeys::LastSelectedCharacter, 0);
    // A stored number that names no character reads as the default.
    if (stored < 0 || stored >= EnumInt(CharacterType::NONE)) {
        return CharacterType::Pepper;
    }
    return static_cast<CharacterType>(stored);
}

// debug_shouldOpenAll changes only this answer and what is built on it, such as the lists by state
// and the prices; no flag is stored.
StoreItemViewState StoreController::GetCharacterState(CharacterType type) const {
    if (settings.debug_shouldOpenAll || IsOpenned(type)) {
        return StoreItemViewState::Open;
    }
    return StoreItemViewState::Closed;
}

std::vector<CharacterType> StoreController::GetCharacterTypesListInState(bool isOpenned) const {
    const StoreItemViewState wanted =
        isOpenned ? StoreItemViewState::Open : StoreItemViewState::Closed;
    std::vector<CharacterType> types;
    for (CharacterType t : GetCharacterTypes()) {
        if (GetCharacterState(t) == wanted) {
            types.push_back(t);
        }
    }
    return types;
}

// Only the result matters here; the character found is dropped.
bool StoreController::HasCharacterToOpenForAds() const {
    CharacterType waiting;
    return GetDelayedCharacter(waiting);
}

bool StoreController::HasCharacterToOpenForCoins() const {
    return !GetArrayOfCharacterTypesWith(StoreItemViewState::Closed, OpenMethod::Coins).empty();
}

bool StoreController::HasCharacterToOpenForLevels() const {
    return !GetArrayOfCharacterTypesWith(StoreItemViewState::Closed, OpenMethod::Levels).empty();
}

// The candidate check comes first because a price is returned even when nothing is left to buy.
bool StoreController::CanOpenCharacterForCoins(int coins) const {
    return HasCharacterToOpenForCoins() && coins >= GetNextPriceForRandomCharacter();
}

float StoreController::GetProgressForCharacter(CharacterType type) const {
    // Tested first: once all thresholds are reached the level rule names the first character with
    // 0, which would hide that it is open.
    if (GetCharacterState(type) == StoreItemViewState::Open) {
        return 1;
    }
    CharacterType inProgress;
    float progress;
    GetCurrentCharacterProgress(GetCurrentLevel(), inProgress, progress);
    return inProgress == type ? progress : 0;
}

bool StoreController::TryGetRandomCharacterToOpen(CharacterType& nextCharacterType) const {
    nextCharacterType = defaultCharacterType;
    std::vector<CharacterType> candidates =
        GetArrayOfCharacterTypesWith(StoreItemViewState::Closed, OpenMethod::Coins);
    if (candidates.empty()) {
        return false;
    }
    // [0, count - 1): the last candidate comes only when it is the only one.
    const int k = Random::Range(0, static_cast<int>(candidates.size()) - 1);
    nextCharacterType = candidates[static_cast<size_t>(k)];
    return true;
}

// Nothing is written until every check has passed. Without a candidate it returns false before the
// game manager is needed.
bool StoreController::OpenRandomCharacter() {
    CharacterType drawn;
    if (!TryGetRandomCharacterToOpen(drawn)) {
        return false;
    }
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        throw std::logic_error("OpenRandomCharacter needs the game manager's coins");
    }
    // Taken before the opening, since the price depends on how many coin characters are open.
    const int price = GetNextPriceForRandomCharacter();
    const int coins = manager->Coins();
    if (coins < price) {
        return false;
    }
    // The coins are paid before OpenCharacter raises its event, so handlers run after the payment.
    manager->SetCoins(std::max(coins - price, 0));
    OpenCharacter(drawn);
    return true;
}

void StoreController::OnStoreShowed() {
    CharacterType type;
    float progress;
    GetCurrentCharacterProgress(GetCurrentLevel(), type, progress);
    GameEventsSystem<StoreControllerEvent, CharacterProgress>::Instance().Raise(
        StoreControllerEvent::OnCharacterProgressUpdated, CharacterProgress(type, progress));
    // Raised although no flag changes, so handlers of this event have to accept a character that
    // was already open.
    TypeBus::Instance().Raise(StoreControllerEvent::OnCharacterOpenned, GetLastSelectedCharacter());
}

// Goes by page and then by slot. This order pairs level characters with their thresholds, so
// moving a group or a slot changes the level at which a character opens.
std::vector<CharacterType> StoreController::GetArrayOfCharacterTypesWith(
    OpenMethod openMethod) const {
    std::vector<CharacterType> types;
    for (const StoreGroupData& group : storeGroupDatas) {
        if (group.openMethod != openMethod) {
            continue;
        }
        for (const CharacterData& data : group.characterDatas) {
            if (data.type != CharacterType::NONE) {
                types.push_back(data.type);
            }
        }
    }
    return types;
}

std::vector<CharacterType> StoreController::GetArrayOfCharacterTypesWith(
    StoreItemViewState state, OpenMethod openMethod) const {
    std::vector<CharacterType> types;
    for (CharacterType t : GetArrayOfCharacterTypesWith(openMethod)) {
        if (GetCharacterState(t) == state) {
            types.push_back(t);
        }
    }
    return types;
}

// With prices 10, 20, 30, one open character gives 20 and two give 30; none, or three and more,
// give the last entry, 30. Waiting characters count as open, and so does every character under
// debug_shouldOpenAll.
int StoreController::GetPriceFromList(const std::vector<int>& pricesList,
                                      OpenMethod openMethod) const {
    if (pricesList.empty()) {
        throw std::runtime_error("Empty price list for " + EnumName(openMethod));
    }
    size_t n = GetArrayOfCharacterTypesWith(StoreItemViewState::Open, openMethod).size();
    if (n >= 1 && n < pricesList.size()) {
        return pricesList[n];
    }
    return pricesList.back();
}

int StoreController::GetNextPriceForRandomCharacter() const {
    return GetPriceFromList(characterForCoinsPriceProgression, OpenMethod::Coins);
}

// Counts open coin characters just as the purchase price does, so both move on together when one
// opens.
int StoreController::GetNextPriceForAdsInStore() const {
    return GetPriceFromList(coinsForAdsProgression, OpenMethod::Coins);
}

// Goes by the open level characters, so purchases for coins do not change it.
int StoreController::GetCurrentCharacterAdsSpeedUp() const {
    return GetPriceFromList(progressForAdsProgression, OpenMethod::Levels);
}

}  // namespace kivo
