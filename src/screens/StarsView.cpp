/*
 * Fills the row of stars up to the clicked one and reports the choice.
 */
#include "screens/StarsView.h"

#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"

namespace kivo {

void StarsView::Start() {
    for (size_t i = 0; i < stars.size(); ++i) {
        StarView* star = stars[i].get();
        ui::Button* button = star ? star->GetComponent<ui::Button>() : nullptr;
        if (!button) {
            continue;
        }
        // Each listener keeps its own copy of the index, since the loop variable is gone by the
        // time of a click.
        const int index = static_cast<int>(i);
        button->onClick.AddListener([this, index] {
            OnSelected(index + 1);
            OnRatingSelected.Invoke(index);
        });
    }
}

// With n = 3, stars 0 to 2 are selected and the rest cleared; 0 clears the whole row.
void StarsView::OnSelected(int n) {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (StarView* star = stars[i].get()) {
            star->SetSelected(static_cast<int>(i) < n);
        }
    }
}

int StarsView::SelectedCount() const {
    int count = 0;
    for (const Ref<StarView>& star : stars) {
        count += star && star->IsSelected() ? 1 : 0;
    }
    return count;
}

}  // namespace kivo
