/*
 * Records the element's position in Awake and writes it back in each LateUpdate, which undoes any
 * movement made earlier in the frame.
 */
#include "screens/RectTransformLockPosition.h"

#include "platform/ui/RectTransform.h"

namespace kivo {

void RectTransformLockPosition::Awake() {
    rectTransform = &ui::RectOf(*this);
    const Vector2 p = rectTransform->position();
    startPosition = {p.x, p.y, 0};
}

void RectTransformLockPosition::LateUpdate() {
    if (ui::RectTransform* rect = rectTransform.get()) {
        rect->SetPosition({startPosition.x, startPosition.y});
    }
}

}  // namespace kivo
