#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"

namespace kivo {

// Shows the player's place in the race as "place/racers" on the game screen.
class PlayerPositionView : public Component {
  public:
    // The label that shows the place.
    Ref<ui::Text> currentPositionText;

    void Update() override;
};

}  // namespace kivo
