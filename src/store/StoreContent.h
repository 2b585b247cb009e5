#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/CharacterType.h"

namespace kivo {

class StoreController;

// The store's authored content (assets/store.json): the character every
// player owns, the groups in page order and the four price lists.
//
//   {"defaultCharacterType": "Pepper",
//    "storeGroupDatas": [{"groupName": "Garden", "groupColor": [r, g, b, a],
//                         "openMethod": "Coins",
//                         "characterDatas": [{"type": "Pepper", "icon": "icons/Pepper"},
//                                            {"type": "NONE"}, ...]}, ...],
//    "characterForCoinsPriceProgression": [...], "characterForLevelPriceProgression": [...],
//    "coinsForAdsProgression": [...], "progressForAdsProgression": [...]}
//
// The loader checks what the store and its screen rely on: known character
// names, each character in one slot only, an icon for every character, the
// two coin groups first (the screen's coin pages) and the level groups after
// them, level thresholds for every level character rising from above 0, and
// lists that are not empty. Faults name the file, the JSON path and what is
// wrong (AssetError).
struct StoreContent {
    CharacterType defaultCharacterType = CharacterType::Pepper;
    std::vector<StoreGroupData> storeGroupDatas;
    std::vector<int> characterForCoinsPriceProgression;
    std::vector<int> characterForLevelPriceProgression;
    std::vector<int> coinsForAdsProgression;
    std::vector<int> progressForAdsProgression;

    // The store screen's first two pages hold the coin groups.
    static constexpr int kCoinGroups = 2;

    static StoreContent Parse(const std::string& text, const std::string& file);
    static StoreContent Load(const std::filesystem::path& file);
    // assets/store.json of the game's content.
    static std::filesystem::path DefaultFile();

    // Sets the store's authored fields (its debug switches are left alone).
    void ApplyTo(StoreController& store) const;
};

}  // namespace kivo
