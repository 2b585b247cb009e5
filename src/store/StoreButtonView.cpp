/*
 * Writes the store button's counter, such as "3 / 12", and shows or hides its mark, skipping a
 * part whose Ref is empty.
 */
#include "store/StoreButtonView.h"

#include "platform/base/Format.h"

namespace kivo {

void StoreButtonView::Setup(int counter, int maxCount, bool shouldShowNotification) {
    if (ui::Text* label = counterLabel.get()) {
        label->text = Format("{0} / {1}", counter, maxCount);
    }
    if (GameObject* mark = notification.get()) {
        mark->SetActive(shouldShowNotification);
    }
}

}  // namespace kivo
