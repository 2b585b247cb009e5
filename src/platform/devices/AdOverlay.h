#pragma once

// How the desktop shows the ad-mediation stand-in's ads: a banner strip at
// the bottom of the screen, and full-screen ads as an "advertisement" over
// everything with a countdown and a close button.

#include "platform/ui/DrawList.h"
#include "platform/ui/Rect.h"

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

}  // namespace kivo
