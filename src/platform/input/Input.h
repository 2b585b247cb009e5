#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace kivo {

class Engine;

// Screen coordinates everywhere in the engine (touches, the mouse, interface
// rectangles, Camera::ScreenPointToRay) are pixels with the origin at the
// bottom-left corner of the screen, x to the right and y up.

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in the current frame. A touch begins, then is moved
// or stationary in each following frame, and is reported one last frame as
// ended or canceled. Finger ids are small numbers (0, 1, ...) that stay the
// same while the finger is down; a lifted finger's id may be reused.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    // Movement since the previous frame, in pixels.
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key {
    None,
    // The device's back key arrives as Escape.
    Escape,
    Back = Escape,
    Return,
    KeypadEnter,
    Backspace,
    Delete,
    Tab,
    Space,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// The buttons and axes of a game controller, named by their place on an
// Xbox-style pad (A at the bottom of the four face buttons).
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The input of the current frame: touches, mouse, keys and typed text. It is
// brought up to date once per frame by input::BeginFrame (desktop: from SDL
// events; headless: from injected touches and keys).
class Input {
  public:
    static int touchCount();
    // The touch at `index` in [0, touchCount()), in the order the fingers went
    // down; throws std::out_of_range otherwise.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Mouse (also moved by touch-emulated mouse events). Buttons: 0 left,
    // 1 right, 2 middle. A held left button also acts as one finger.
    static Vector2 mousePosition();
    static bool mousePresent();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Keys: held, went down this frame, went up this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Text typed this frame (UTF-8).
    static const std::string& inputString();

    // Game controllers, all connected pads together: a button is held while
    // any pad holds it; an axis reads the pad that pushes it furthest, in
    // [-1, 1] (sticks: right and down positive; triggers 0 to 1), 0 inside the
    // dead zone (input::kStickDeadZone) and rescaled to the full range past it.
    // A pad's B button is also the back key (Key::Back).
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static float GetGamepadAxis(GamepadAxis axis);
    // Pads that have reported since they were connected.
    static int gamepadCount();

    // The keyboard's and the pads' actions, as the game reads them. Submit:
    // Return, keypad Enter, Space or a pad's A (held, went down this frame).
    static bool GetSubmit();
    static bool GetSubmitDown();
    // Steering in [-1, 1]: the left and right arrows or A and D keys, the
    // d-pad and the left stick, added up.
    static float steering();
    // Moving between controls this frame: -1 up (Up arrow, d-pad up, the left
    // stick pushed up), +1 down (Down arrow, Tab, d-pad down, stick down), 0.
    static int navigation();

    static int screenWidth();
    static int screenHeight();
};

namespace input {

// Advances to a new frame: drops touches reported as ended or canceled, makes
// the others stationary, clears this frame's key and button edges, then
// applies the events received since the last call (SDL events and injected
// ones) in order. Call once per frame before Update (the Engine's onInput hook).
// A finger that both goes down and up between two frames is seen as began in
// one frame and ended in the next.
void BeginFrame();

// Headless input, applied at the next BeginFrame like real events.
// Began adds a finger (replacing one with the same id); Moved and Stationary
// move it; Ended and Canceled end it.
void InjectTouch(int fingerId, Vector2 position, TouchPhase phase);
void InjectKey(Key key, bool down);
// Down and up in one frame: GetKeyDown is true for that frame.
void PressKey(Key key);
void InjectText(const std::string& utf8);
// A pad's button or axis (raw value: sticks -1 to 1, triggers 0 to 1), by
// the pad's id; a pad that is removed lets go of everything it held.
void InjectGamepadButton(int pad, GamepadButton button, bool down);
void InjectGamepadAxis(int pad, GamepadAxis axis, float value);
void RemoveGamepad(int pad);

// Stick values nearer the middle than this read as 0.
constexpr float kStickDeadZone = 0.25f;

// The size of the screen (window) in pixels; finger coordinates are scaled to it.
void SetScreenSize(int width, int height);

// Called when the window gains or loses the focus, and when the application
// goes to the background (pause true) or comes back (pause false).
void SetFocusHandler(std::function<void(bool)> handler);
void SetPauseHandler(std::function<void(bool)> handler);
// Called when the system warns that memory runs short.
void SetLowMemoryHandler(std::function<void()> handler);
// Routes focus, pause and low memory to the engine's application hooks.
void ConnectApplicationHooks(Engine& engine);
void NotifyFocus(bool focus);
void NotifyPause(bool pause);
void NotifyLowMemory();

// Forgets every touch, key, pending event, handler and the screen size (tests).
void Reset();

constexpr int kDefaultScreenWidth = 720;
constexpr int kDefaultScreenHeight = 1280;

}  // namespace input
}  // namespace kivo
