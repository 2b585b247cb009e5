#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiEvent.h"
#include "screens/StarView.h"

namespace kivo {

// The row of stars of the rate prompt. A click on the star at position i
// (from 0) selects i + 1 stars and raises OnRatingSelected with i.
class StarsView : public Component {
  public:
    ui::UiEvent<int> OnRatingSelected;
    std::vector<Ref<StarView>> stars;

    // Shows `rating` stars as selected.
    void Setup(int rating) { OnSelected(rating); }
    // Star i is selected when i < n.
    void OnSelected(int n);
    // How many stars are shown selected.
    int SelectedCount() const;

    void Start() override;
};

}  // namespace kivo
