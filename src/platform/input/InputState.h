#pragma once

// Internal state of the input module, shared by Input.cpp and SdlInput.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace kivo::input::detail {

struct Event {
    enum class Kind { Touch, Key, Text, MouseButton, MouseMove, PadButton, PadAxis, PadRemoved };
    Kind kind = Kind::Touch;
    int id = 0;       // finger id, mouse button or pad
    int control = 0;  // a pad's button or axis
    float value = 0;  // a pad axis's raw value
    Vector2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
    Key key = Key::None;
    bool down = false;  // key or button down; for MouseMove: moved by a real mouse
    std::string text;
};

// One connected pad: what it holds and where its axes stand (raw values).
struct Pad {
    bool held[static_cast<int>(GamepadButton::Count)] = {};
    float axes[static_cast<int>(GamepadAxis::Count)] = {};
};

struct State {
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;

    std::vector<Touch> touches;
    // Touches whose phase was set by this frame's events (index by finger id).
    std::set<int> changedThisFrame;
    std::vector<Event> queue;

    bool keyHeld[static_cast<int>(Key::Count)] = {};
    bool keyDown[static_cast<int>(Key::Count)] = {};
    bool keyUp[static_cast<int>(Key::Count)] = {};
    std::string text;

    std::map<int, Pad> pads;
    bool padDown[static_cast<int>(GamepadButton::Count)] = {};
    bool padUp[static_cast<int>(GamepadButton::Count)] = {};
    // The left stick's vertical push last frame (-1, 0, +1), for navigation edges.
    int stickStep = 0;
    int navigation = 0;

    Vector2 mousePosition{0, 0};
    bool mousePresent = false;
    bool mouseHeld[3] = {};
    bool mouseDown[3] = {};
    bool mouseUp[3] = {};

    // SDL fingers (touch device, finger) and the mouse finger, by finger id.
    std::map<std::pair<int64_t, int64_t>, int> sdlFingers;
    int mouseFinger = -1;
    std::set<int> reservedIds;

    std::function<void(bool)> onFocus;
    std::function<void(bool)> onPause;
    std::function<void()> onLowMemory;
};

State& TheState();
void Enqueue(Event event);
// The lowest finger id that no finger holds; it stays reserved until released.
int AcquireFingerId();
void ReleaseFingerId(int id);

}  // namespace kivo::input::detail
