#pragma once

// The desktop input path: the window's event loop hands every SDL event here.
// Only the platform and the app include this header.

union SDL_Event;

namespace kivo::input {

// Takes one SDL event:
// - fingers of touch screens become touches (normalised coordinates times the
//   screen size, y flipped to the bottom-left origin);
// - the mouse acts as one finger while its left button is held; finger events
//   that SDL makes from the mouse (touch id -1) and mouse events that it makes
//   from fingers are not used for touches, so nothing arrives twice;
// - keys (the back key as Escape), typed text, mouse position and buttons;
// - window resizes set the screen size; focus changes and minimising or
//   backgrounding are passed to the focus and pause handlers at once.
// Touches, keys and buttons take effect at the next BeginFrame.
void HandleSdlEvent(const SDL_Event& event);

}  // namespace kivo::input
