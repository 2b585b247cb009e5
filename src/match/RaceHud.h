#pragma once

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"

namespace kivo {

// The race screen's readings that change as the race goes: the coin balance,
// the level number and, exactly while the player's runner is dead, a panel
// with the whole seconds left until it comes back.
class RaceHud : public Component {
  public:
    Ref<ui::Text> coinsText;
    Ref<ui::Text> levelText;
    Ref<GameObject> respawnPanel;
    Ref<ui::Text> respawnCountText;

    void LateUpdate() override;
};

}  // namespace kivo
