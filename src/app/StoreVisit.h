#pragma once

#include "core/CharacterType.h"
#include "platform/object/Ref.h"

namespace kivo {
class GameObject;
class StoreView;
namespace ui {
class Button;
}
}  // namespace kivo

namespace kivo::app {

// The autopilot's trips to the store: when the main screen waits for play
// and the coins pay for a coin character, it taps the store button, then buy,
// then the new character's cell (selecting it), then back, one tap at a time
// as a player would. The autopilot asks it before each tap.
class StoreVisit {
  public:
    struct Step {
        // A visit is under way: tap `tap` (when set) and press nothing else.
        bool busy = false;
        ui::Button* tap = nullptr;
    };

    bool enabled = true;

    // `storeButton` is the main screen's way into the store; `storeScreen`
    // the screen it opens.
    Step Next(ui::Button* storeButton, GameObject* storeScreen);

    int purchases() const { return purchases_; }

  private:
    enum class Phase { Idle, Entering, Buying, Selecting, Leaving };

    // Ends the visits, leaving the store when it is shown.
    Step Abandon(GameObject* storeScreen);

    Phase phase_ = Phase::Idle;
    CharacterType bought_ = CharacterType::NONE;
    int purchases_ = 0;
    int waitedFrames_ = 0;
};

}  // namespace kivo::app
