/*
 * Computes how many pixels one canvas unit takes, either as a fixed factor or from the screen's
 * size relative to a reference resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace kivo::ui {

float CanvasScaler::ScaleWithScreenSize(Vector2 screenSize, Vector2 referenceResolution,
                                        float matchWidthOrHeight) {
    // Keeps zero and negative sizes out of the divisions and logarithms below.
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0) {
        return 1;
    }
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logWidth = std::log2(screenSize.x / referenceResolution.x);
    float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // For 1600x2400 against 800x600 the logs are 1 and 2; a match of 0.5 gives 2^1.5, about 2.83.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float CanvasScaler::ScaleFactor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 ? scaleFactor : 1;
    }
    return ScaleWithScreenSize(screenSize, referenceResolution, matchWidthOrHeight);
}

}  // namespace kivo::ui
