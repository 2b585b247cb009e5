/*
 * Casts a world-space ray through a screen pixel, holding the screen's width and height to at
 * least 1 so the divisions stay finite.
 */
#include "characters/TouchCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"

namespace kivo {

int TouchCamera::pixelWidth() const {
    return std::max(1, Input::screenWidth());
}

Ray TouchCamera::ScreenPointToRay(const Vector2& screenPixel) const {
    float width = static_cast<float>(pixelWidth());
    float height = static_cast<float>(std::max(1, Input::screenHeight()));
    float halfHeight = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    float halfWidth = halfHeight * width / height;
    // On a 1080-pixel-wide screen x = 540 maps to 0, the centre, and x = 270 to -0.5.
    Vector3 local((screenPixel.x / width * 2 - 1) * halfWidth,
                  (screenPixel.y / height * 2 - 1) * halfHeight, 1);
    return Ray(transform().position(), transform().rotation() * local);
}

}  // namespace kivo
