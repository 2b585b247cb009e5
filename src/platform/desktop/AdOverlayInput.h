#pragma once

union SDL_Event;

namespace kivo {

// Takes the window's pointer events while a full-screen ad is open (window
// size in the events' units); true when it took the event. A click on the
// ad's close button closes it.
bool HandleAdOverlayEvent(const SDL_Event& event, int windowWidth, int windowHeight);

}  // namespace kivo
