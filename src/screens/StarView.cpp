/*
 * Holds a star's selection purely as its image's alpha, so a star without an image always reads as
 * unselected.
 */
#include "screens/StarView.h"

#include "platform/ui/Image.h"

namespace kivo {

void StarView::Start() {
    SetSelected(isSelectedByDefault);
}

void StarView::SetSelected(bool isSelected) {
    if (ui::Image* i = image.get()) {
        i->SetAlpha(isSelected ? 1.0f : 0.0f);
    }
}

bool StarView::IsSelected() const {
    const ui::Image* i = image.get();
    return i && i->alpha() > 0;
}

}  // namespace kivo
