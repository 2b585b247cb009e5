#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/physics/Ray.h"

namespace kivo {

// What the player's touch input needs of the camera its touches are cast
// through: the picture's width in pixels and the ray through a screen point
// (pixels from the bottom-left corner).
class ITouchCamera {
  public:
    virtual ~ITouchCamera() = default;
    virtual int pixelWidth() const = 0;
    virtual Ray ScreenPointToRay(const Vector2& screenPixel) const = 0;
};

// A pinhole camera at its object's transform, looking along its forward over
// the whole screen.
class TouchCamera : public Component, public ITouchCamera {
  public:
    // Vertical, degrees.
    float fieldOfView = 60;

    int pixelWidth() const override;
    Ray ScreenPointToRay(const Vector2& screenPixel) const override;
};

}  // namespace kivo
