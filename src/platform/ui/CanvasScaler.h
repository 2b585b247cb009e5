#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"

namespace kivo::ui {

// Sets the scale of the canvas on its object. With ScaleWithScreenSize the
// canvas is laid out for `referenceResolution` and scaled to the screen,
// matching the reference width (matchWidthOrHeight 0), the reference height
// (1), or a blend between them (taken in log space, so a weight of 0.5 on a
// screen twice as wide and equally high scales by √2).
class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    // Used by ConstantPixelSize.
    float scaleFactor = 1;

    float ScaleFactor(Vector2 screenSize) const;
    static float ScaleWithScreenSize(Vector2 screenSize, Vector2 referenceResolution,
                                     float matchWidthOrHeight);
};

}  // namespace kivo::ui
