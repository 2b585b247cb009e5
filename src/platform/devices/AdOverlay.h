#pragma once

// How the desktop shows the ad-mediation stand-in's ads: a banner strip at
// the bottom of the screen, and full-screen ads as an "advertisement" over
// everything with a countdown and a close button. While a full-screen ad is
// open it takes every pointer event; a click on the close button closes it.

#include "platform/ui/DrawList.h"
#include "platform/ui/Rect.h"

union SDL_Event;

namespace kivo {

// What the ads put on a frame of width × height pixels (origin bottom-left);
// empty when no ad is shown. Needs no graphics context.
ui::DrawList BuildAdOverlay(int width, int height);
// Draws it over the current framebuffer (after the interface).
void PaintAdOverlay(int width, int height);

// The close button of the full-screen ad, in pixels with the origin at the
// bottom-left.
ui::Rect AdCloseButtonRect(int width, int height);
// The height of the banner strip.
float AdBannerHeight(int width, int height);

// Takes the window's pointer events while a full-screen ad is open (window
// size in the events' units); true when it took the event.
bool HandleAdOverlayEvent(const SDL_Event& event, int windowWidth, int windowHeight);

}  // namespace kivo
