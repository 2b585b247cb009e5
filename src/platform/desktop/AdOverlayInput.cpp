/*
 * Keeps pointer input from reaching the game while a full-screen ad is open, and closes the ad
 * when a release lands on its close button. Other events, such as keys, pass through.
 */
#include "platform/desktop/AdOverlayInput.h"

#include <SDL.h>

#include "platform/devices/AdMediation.h"
#include "platform/devices/AdOverlay.h"

namespace kivo {

namespace {

bool IsPointerEvent(Uint32 type) {
    switch (type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool HandleAdOverlayEvent(const SDL_Event& event, int windowWidth, int windowHeight) {
    if (!AdMediation::fullScreen() || !IsPointerEvent(event.type)) {
        return false;
    }
    // Presses, moves and wheel turns keep this off-window point; just a release gets a real
    // position.
    Vector2 at{-1, -1};
    if (event.type == SDL_MOUSEBUTTONUP) {
        // SDL counts y downwards, the rectangle upwards: in an 800-high window, y 30 becomes 770.
        at = {static_cast<float>(event.button.x),
              static_cast<float>(windowHeight - event.button.y)};
    } else if (event.type == SDL_FINGERUP) {
        at = {event.tfinger.x * static_cast<float>(windowWidth),
              (1 - event.tfinger.y) * static_cast<float>(windowHeight)};
    }
    if (AdCloseButtonRect(windowWidth, windowHeight).Contains(at)) {
        AdMediation::CloseFullScreen();
    }
    return true;
}

}  // namespace kivo
