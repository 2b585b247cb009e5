#pragma once

// The characters of the store and the records of its catalogue.

#include <array>
#include <string>
#include <vector>

#include "platform/base/Enum.h"

namespace kivo {

// The seventeen characters and NONE, the empty slot of a store group. A
// character's name is also its stored "open" key.
KIVO_ENUM(CharacterType, Pepper = 0, Banana = 1, Cucumber = 2, Cupcake = 3, Milk = 4, Egg = 5,
          Avocado = 6, Sausage = 7, Orange = 8, Orange_Green = 9, Banana_Green = 10,
          Cupcake_Chocolate = 11, Egg_Brown = 12, Milk_Chocolate = 13, Milk_Pink = 14,
          Pepper_Green = 15, Pepper_Yellow = 16, NONE = 17)

// How the characters of a store group open.
KIVO_ENUM(OpenMethod, Coins = 0, Levels = 1)

KIVO_ENUM(StoreItemViewState, Closed = 0, Open = 1)

// A character of a store group and its store icon (an image asset name; empty
// for none).
struct CharacterData {
    CharacterType type = CharacterType::NONE;
    std::string icon;
};

// One page of the store.
struct StoreGroupData {
    std::string groupName;
    std::array<float, 4> groupColor{1, 1, 1, 1};
    std::vector<CharacterData> characterDatas;
    OpenMethod openMethod = OpenMethod::Coins;
};

// The character in progress and how far it is (0 to 1).
class CharacterProgress {
  public:
    CharacterProgress(CharacterType character, float fraction)
        : type(character), progress(fraction) {}
    CharacterType type;
    float progress;
};

// OnCharacterOpenned, OnCharacterSelected, OnNewCharacterClaimed and
// OnDelayedCharacterOpen travel on the CharacterType bus,
// OnCharacterProgressUpdated on the CharacterProgress bus.
KIVO_ENUM(StoreControllerEvent, OnCharacterOpenned = 0, OnCharacterSelected = 1,
          OnCharacterProgressUpdated = 2, OnNewCharacterClaimed = 3, OnDelayedCharacterOpen = 4)

}  // namespace kivo
