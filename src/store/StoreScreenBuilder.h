#pragma once

#include <vector>

#include "core/CharacterType.h"

namespace kivo {

class GameObject;
class Scene;
class StoreButtonView;
class StoreView;

// The parts of the store screen that a player meets by name.
struct StoreScreenParts {
    StoreView* view = nullptr;
    GameObject* backButton = nullptr;
};

// Lays out the store screen in `screen` (a full-size panel of a 1080 × 2340
// reference canvas): the large character view, one page per store group with
// one cell per entry (three to a row), the page dots, and the buy, free-coins
// and open-for-advertisement buttons with the message label.
StoreScreenParts BuildStoreScreen(Scene& scene, GameObject& screen,
                                  const std::vector<StoreGroupData>& groups);

// The main screen's store button, pinned to the bottom-left of `parent`: a
// "Skins" caption, the open-character counter and the notification mark.
StoreButtonView& BuildStoreButton(Scene& scene, GameObject& parent);

}  // namespace kivo
