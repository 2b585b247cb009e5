#pragma once

#include <string>

#include "platform/object/Component.h"

namespace kivo {

// Shows the player's place in the race as "place/racers" on the game screen.
class PlayerPositionView : public Component {
  public:
    // The text of the place label.
    std::string currentPositionText;

    void Update() override;
};

}  // namespace kivo
