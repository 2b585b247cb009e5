#pragma once

// The desktop input path: the window's event loop hands every SDL event here.
// Only the platform and the app include this header. A desktop frame:
//
//   SDL_Event e;
//   while (SDL_PollEvent(&e)) input::HandleSdlEvent(e);
//   engine.Frame(dt);  // with engine.onInput = input::BeginFrame
//
// The screen size follows the window of the events (its size in window
// coordinates, the same units as mouse positions); input::SetScreenSize sets
// it before the first event.

union SDL_Event;

namespace kivo::input {

// Takes one SDL event:
// - fingers of touch screens become touches (normalised coordinates times the
//   screen size, y flipped to the bottom-left origin);
// - the mouse acts as one finger while its left button is held; finger events
//   that SDL makes from the mouse (touch id -1) and mouse events that it makes
//   from fingers are not used for touches, so nothing arrives twice;
// - keys (the back key as Escape), typed text, mouse position and buttons;
// - window events set the screen size; focus changes and minimising or
//   backgrounding are passed to the focus and pause handlers at once: a
//   phone's will-enter-background, did-enter-background and terminating
//   pause, did-enter-foreground resumes, low memory goes to its handler.
// - game controllers: plugged in (also those connected at StartGamepads) they
//   are opened, their buttons and axes go to the input by the pad's id, and
//   unplugged (mid-race too) they let go of everything they held.
// Touches, keys and buttons take effect at the next BeginFrame.
void HandleSdlEvent(const SDL_Event& event);

// Starts SDL's game-controller support (SDL then reports each connected pad
// as plugged in) and plays haptic pulses as rumble on the pads that have it.
// Returns false, logging why, when it cannot start: the game runs on without
// pads. StopGamepads closes them and the rumble.
bool StartGamepads();
void StopGamepads();
// The pads open now.
int OpenGamepadCount();

// Rumble of each haptic pulse: strengths of the low and high frequency
// motors (0 to 0xffff) and its length.
struct Rumble {
    unsigned short low;
    unsigned short high;
    unsigned milliseconds;
};
inline constexpr Rumble kShortRumble{0x3000, 0x9000, 60};
inline constexpr Rumble kLongRumble{0xa000, 0xe000, 220};

}  // namespace kivo::input
