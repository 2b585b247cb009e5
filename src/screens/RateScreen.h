#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiEvent.h"

namespace kivo {

namespace ui {
class Button;
class Text;
}  // namespace ui
class StarsView;

// The rate prompt: the reward it grants, five stars to choose from, and the
// rate and remind-me-later buttons.
class RateScreen : public Component {
  public:
    // Raised with the rating when the rate button is clicked.
    ui::UiEvent<int> OnRatingSelected;
    ui::UiEvent<> OnRemindLaterClicked;
    Ref<StarsView> starsView;
    Ref<ui::Button> laterButton;
    Ref<ui::Button> rateButton;
    // Closing the prompt answers it as the later button does.
    Ref<ui::Button> closeButton;
    Ref<ui::Text> mainText;
    int rating = 5;

    // Shows the reward as "+{0}".
    void Setup(int reward);

    void Start() override;
};

}  // namespace kivo
