/*
 * Clamps opacity and hit-tests screen points against the placed rectangle, rejecting placements
 * off the canvas.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace kivo::ui {

void Graphic::SetAlpha(float a) {
    color.a = std::clamp(a, 0.0f, 1.0f);
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    ScreenPlacement p = rectTransform().Placement();
    return p.onCanvas && p.rect.Contains(screenPoint);
}

}  // namespace kivo::ui
