#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class UIController;
namespace ui {
class Button;
class Text;
}  // namespace ui

// The developer screen: wins the level being played and loads the level
// scenes of the game manager, through the screen switcher.
class DevScreen : public Component {
  public:
    Ref<UIController> uiController;
    Ref<ui::Button> winButton;
    // One button per level scene, in the game manager's order.
    std::vector<Ref<ui::Button>> levelButtons;
    Ref<ui::Text> stateLabel;

    void Start() override;
    void Update() override;
};

}  // namespace kivo
