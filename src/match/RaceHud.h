#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"

namespace kivo {

class UIController;

// The race screen's readings that change as the race goes: the coin balance,
// the level number and, exactly while the player's runner is dead, a panel
// with the whole seconds left until it comes back. The badges keep out of
// the way while another screen covers the race (the results bring their own
// coin counter).
class RaceHud : public Component {
  public:
    std::vector<Ref<GameObject>> badges;
    Ref<ui::Text> coinsText;
    Ref<ui::Text> levelText;
    Ref<GameObject> respawnPanel;
    Ref<ui::Text> respawnCountText;

    void Start() override;
    void LateUpdate() override;

  private:
    Ref<UIController> ui_;
};

}  // namespace kivo
