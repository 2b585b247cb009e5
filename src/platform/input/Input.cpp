/*
 * Keeps one frame's worth of touches, keys, mouse, pads and typed text, and answers queries about
 * it. Injected input is queued as events, and BeginFrame clears the last frame's edges, applies
 * the queue in order and then works out the navigation step, so what a frame sees of touches, keys
 * and pads does not change until the next BeginFrame. The queries read the one State that TheState
 * returns. Screen size and the focus, pause and low memory notices bypass the queue and take
 * effect at once.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/input/InputState.h"
#include "platform/loop/Engine.h"

namespace kivo {

namespace input::detail {

State& TheState() {
    static State state;
    return state;
}

void Enqueue(Event event) {
    TheState().queue.push_back(std::move(event));
}

// Ids are handed out from the bottom: with 0 and 2 reserved the next is 1. The id stays taken
// until ReleaseFingerId. Injected touches carry their own ids and reserve nothing here.
int AcquireFingerId() {
    State& s = TheState();
    int id = 0;
    while (s.reservedIds.count(id)) {
        ++id;
    }
    s.reservedIds.insert(id);
    return id;
}

void ReleaseFingerId(int id) {
    TheState().reservedIds.erase(id);
}

}  // namespace input::detail

using input::detail::Event;
using input::detail::State;
using input::detail::TheState;

namespace {

// Turns a key into an array index, with None and anything out of range becoming 0, which callers
// treat as no key.
int KeyIndex(Key key) {
    int i = static_cast<int>(key);
    return i > 0 && i < static_cast<int>(Key::Count) ? i : 0;
}

bool ValidButton(int button) {
    return button >= 0 && button < 3;
}

Touch* FindTouch(State& s, int fingerId) {
    for (auto& t : s.touches) {
        if (t.fingerId == fingerId) {
            return &t;
        }
    }
    return nullptr;
}

constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);

// A button counts as held while at least one pad holds it, which is what makes several pads act as
// one.
bool PadHeld(const State& s, int button) {
    for (const auto& [id, pad] : s.pads) {
        if (pad.held[button]) {
            return true;
        }
    }
    return false;
}

// Rescales past the dead zone so that the value grows from 0 without a jump: raw 0.625 gives
// (0.625 - 0.25) / 0.75 = 0.5, and raw -1 gives -1. Raw values beyond 1 are cut to 1 first.
float DeadZoned(float raw) {
    const float magnitude = std::min(std::abs(raw), 1.0f);
    if (magnitude <= input::kStickDeadZone) {
        return 0;
    }
    const float scaled = (magnitude - input::kStickDeadZone) / (1 - input::kStickDeadZone);
    return raw < 0 ? -scaled : scaled;
}

void ApplyKey(State& s, int k, bool down);

// Sets a pad's button and the frame's edges of all pads together; B is the back key too.
void ApplyPadButton(State& s, int pad, int button, bool down) {
    if (button < 0 || button >= kPadButtons) {
        return;
    }
    // Edges come from comparing the combined state before and after. If pad 0 already holds A, pad
    // 1 pressing it sets no down edge, and the up edge comes when the last of them lets go.
    const bool before = PadHeld(s, button);
    // The first valid button or axis event of an unknown pad creates its entry here, so
    // gamepadCount grows on the first report.
    s.pads[pad].held[button] = down;
    const bool after = PadHeld(s, button);
    if (after && !before) {
        s.padDown[button] = true;
    } else if (before && !after) {
        s.padUp[button] = true;
    }
    if (button == static_cast<int>(GamepadButton::B) && before != after) {
        ApplyKey(s, static_cast<int>(Key::Back), after);
    }
}

bool IsFinal(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// Applies one event; returns false when it must wait for the next frame (a
// finger that began this frame cannot also end in it).
bool Apply(State& s, const Event& e) {
    switch (e.kind) {
        case Event::Kind::Touch: {
            Touch* t = FindTouch(s, e.id);
            bool changed = s.changedThisFrame.count(e.id) != 0;
            if (e.phase == TouchPhase::Began) {
                // The finger's end has not been shown to the game yet, so a new touch with the
                // same id waits until BeginFrame has dropped the old one.
                if (t && changed && IsFinal(t->phase)) {
                    return false;
                }
                // A second Began for a finger still down restarts it in place, keeping its
                // position in the touch order.
                if (t) {
                    t->position = e.position;
                    t->deltaPosition = {0, 0};
                    t->phase = TouchPhase::Began;
                } else {
                    s.touches.push_back({e.id, e.position, {0, 0}, TouchPhase::Began});
                }
                s.changedThisFrame.insert(e.id);
                return true;
            }
            if (!t) {
                return true;  // movement or end of a finger that is not down
            }
            // Anything after the end waits too. By the next frame the touch is gone, so a late
            // move is then ignored above.
            if (changed && IsFinal(t->phase)) {
                return false;
            }
            if (IsFinal(e.phase) && changed && t->phase == TouchPhase::Began) {
                return false;
            }
            // Movement adds up over the events of a frame: from x = 10 to 14 and then to 20 gives
            // 4 + 6 = 10.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // Such an event may shift the finger but leaves its phase as it was.
            if (e.phase == TouchPhase::Stationary) {
                return true;
            }
            // A finger that began and moved within one frame is still reported as Began, at its
            // newest position; otherwise the game would miss the start of the touch.
            if (!(changed && t->phase == TouchPhase::Began && e.phase == TouchPhase::Moved)) {
                t->phase = e.phase;
            }
            s.changedThisFrame.insert(e.id);
            return true;
        }
        case Event::Kind::Key:
            ApplyKey(s, KeyIndex(e.key), e.down);
            return true;
        case Event::Kind::PadButton:
            ApplyPadButton(s, e.id, e.control, e.down);
            return true;
        case Event::Kind::PadAxis:
            if (e.control >= 0 && e.control < kPadAxes) {
                s.pads[e.id].axes[e.control] = e.value;
            }
            return true;
        case Event::Kind::PadRemoved:
            if (auto it = s.pads.find(e.id); it != s.pads.end()) {
                // Buttons are let go one by one before the pad is erased, so the up edges are set
                // and the back key is released with B. Erasing it directly would drop the held
                // buttons without an edge.
                for (int b = 0; b < kPadButtons; ++b) {
                    if (it->second.held[b]) {
                        ApplyPadButton(s, e.id, b, false);
                    }
                }
                s.pads.erase(e.id);
            }
            return true;
        case Event::Kind::Text:
            s.text += e.text;
            return true;
        case Event::Kind::MouseButton:
            s.mousePosition = e.position;
            if (ValidButton(e.id)) {
                if (e.down) {
                    // An edge once set stays for the whole frame, so a click that goes down and up
                    // between two frames sets both mouseDown and mouseUp, though mouseHeld ends
                    // false. A repeated press while held sets no new edge.
                    s.mouseDown[e.id] = s.mouseDown[e.id] || !s.mouseHeld[e.id];
                } else {
                    s.mouseUp[e.id] = s.mouseUp[e.id] || s.mouseHeld[e.id];
                }
                s.mouseHeld[e.id] = e.down;
            }
            return true;
        case Event::Kind::MouseMove:
            s.mousePosition = e.position;
            // Once a real mouse has moved, it counts as present until Reset.
            s.mousePresent = s.mousePresent || e.down;
            return true;
    }
    return true;
}

void ApplyKey(State& s, int k, bool down) {
    if (k == 0) {
        return;
    }
    if (down) {
        // Repeated downs of a held key, such as keyboard auto-repeat, give no further down edge.
        if (!s.keyHeld[k]) {
            s.keyDown[k] = true;
        }
        s.keyHeld[k] = true;
    } else {
        if (s.keyHeld[k]) {
            s.keyUp[k] = true;
        }
        s.keyHeld[k] = false;
    }
}

bool ValidPadButton(GamepadButton button) {
    const int b = static_cast<int>(button);
    return b >= 0 && b < kPadButtons;
}

// This frame's step between controls, from the keys, the d-pad and the edge
// of the left stick crossing half its travel.
void UpdateNavigation(State& s) {
    const float y = Input::GetGamepadAxis(GamepadAxis::LeftY);
    const int step = y < -0.5f ? -1 : y > 0.5f ? 1 : 0;
    // Only a change of step counts, so a stick held down moves one control and must return to the
    // middle, or cross to the other side, to move again. The axis is already rescaled, so the 0.5
    // limit lies at a raw push of 0.625.
    const bool stickMoved = step != 0 && step != s.stickStep;
    s.stickStep = step;
    // Up is tested first and wins when both directions arrive in one frame.
    if (Input::GetKeyDown(Key::UpArrow) || Input::GetGamepadButtonDown(GamepadButton::DPadUp) ||
        (stickMoved && step < 0)) {
        s.navigation = -1;
    } else if (Input::GetKeyDown(Key::DownArrow) || Input::GetKeyDown(Key::Tab) ||
               Input::GetGamepadButtonDown(GamepadButton::DPadDown) || (stickMoved && step > 0)) {
        s.navigation = 1;
    } else {
        s.navigation = 0;
    }
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(TheState().touches.size());
}

// Returns a copy, which stays as it is when the next frame changes the touches.
Touch Input::GetTouch(int index) {
    const auto& touches = TheState().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw std::out_of_range("Index out of bounds.");
    }
    return touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return TheState().touches;
}

Vector2 Input::mousePosition() {
    return TheState().mousePosition;
}

bool Input::mousePresent() {
    return TheState().mousePresent;
}

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && TheState().mouseHeld[button];
}

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && TheState().mouseDown[button];
}

bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && TheState().mouseUp[button];
}

bool Input::GetKey(Key key) {
    int k = KeyIndex(key);
    return k != 0 && TheState().keyHeld[k];
}

bool Input::GetKeyDown(Key key) {
    int k = KeyIndex(key);
    return k != 0 && TheState().keyDown[k];
}

bool Input::GetKeyUp(Key key) {
    int k = KeyIndex(key);
    return k != 0 && TheState().keyUp[k];
}

const std::string& Input::inputString() {
    return TheState().text;
}

bool Input::GetGamepadButton(GamepadButton button) {
    return ValidPadButton(button) && PadHeld(TheState(), static_cast<int>(button));
}

bool Input::GetGamepadButtonDown(GamepadButton button) {
    return ValidPadButton(button) && TheState().padDown[static_cast<int>(button)];
}

bool Input::GetGamepadButtonUp(GamepadButton button) {
    return ValidPadButton(button) && TheState().padUp[static_cast<int>(button)];
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    const int a = static_cast<int>(axis);
    if (a < 0 || a >= kPadAxes) {
        return 0;
    }
    float furthest = 0;
    for (const auto& [id, pad] : TheState().pads) {
        const float v = DeadZoned(pad.axes[a]);
        // The strict comparison keeps the pad with the lower id when two push equally far in
        // opposite directions.
        if (std::abs(v) > std::abs(furthest)) {
            furthest = v;
        }
    }
    return furthest;
}

int Input::gamepadCount() {
    return static_cast<int>(TheState().pads.size());
}

bool Input::GetSubmit() {
    return GetKey(Key::Return) || GetKey(Key::KeypadEnter) || GetKey(Key::Space) ||
           GetGamepadButton(GamepadButton::A);
}

bool Input::GetSubmitDown() {
    return GetKeyDown(Key::Return) || GetKeyDown(Key::KeypadEnter) || GetKeyDown(Key::Space) ||
           GetGamepadButtonDown(GamepadButton::A);
}

// Opposite directions cancel out, and the sum is clamped: a stick at 0.5 with the right arrow held
// makes 1.5, which reads as 1.
float Input::steering() {
    float x = GetGamepadAxis(GamepadAxis::LeftX);
    if (GetKey(Key::LeftArrow) || GetKey(Key::A) || GetGamepadButton(GamepadButton::DPadLeft)) {
        x -= 1;
    }
    if (GetKey(Key::RightArrow) || GetKey(Key::D) || GetGamepadButton(GamepadButton::DPadRight)) {
        x += 1;
    }
    return std::clamp(x, -1.0f, 1.0f);
}

int Input::navigation() {
    return TheState().navigation;
}

int Input::screenWidth() {
    return TheState().screenWidth;
}

int Input::screenHeight() {
    return TheState().screenHeight;
}

namespace input {

void BeginFrame() {
    State& s = TheState();
    // Ended touches were visible for one frame and go before new events are applied, so that a
    // reused finger id starts as a new touch.
    std::erase_if(s.touches, [](const Touch& t) { return IsFinal(t.phase); });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    s.changedThisFrame.clear();
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
    std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
    std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
    std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
    std::fill(std::begin(s.padDown), std::end(s.padDown), false);
    std::fill(std::begin(s.padUp), std::end(s.padUp), false);
    s.text.clear();

    std::vector<Event> queue;
    queue.swap(s.queue);
    size_t i = 0;
    for (; i < queue.size(); ++i) {
        // The first event that must wait holds back all that follow, keys and text included, so
        // nothing overtakes it. Began, Ended and a key press in one batch show Began now, and the
        // end and the key next frame.
        if (!Apply(s, queue[i])) {
            break;
        }
    }
    // What could not be applied waits, in order, ahead of newer events.
    s.queue.insert(s.queue.begin(), std::make_move_iterator(queue.begin() + static_cast<long>(i)),
                   std::make_move_iterator(queue.end()));
    // Runs after the events because it reads the key, button and stick state they have just set.
    UpdateNavigation(s);
}

void InjectTouch(int fingerId, Vector2 position, TouchPhase phase) {
    Event e;
    e.kind = Event::Kind::Touch;
    e.id = fingerId;
    e.position = position;
    e.phase = phase;
    detail::Enqueue(std::move(e));
}

void InjectKey(Key key, bool down) {
    Event e;
    e.kind = Event::Kind::Key;
    e.key = key;
    e.down = down;
    detail::Enqueue(std::move(e));
}

// Both edges are set in the same frame while GetKey stays false, since the key is already up once
// the queue has been applied.
void PressKey(Key key) {
    InjectKey(key, true);
    InjectKey(key, false);
}

void InjectText(const std::string& utf8) {
    Event e;
    e.kind = Event::Kind::Text;
    e.text = utf8;
    detail::Enqueue(std::move(e));
}

void InjectGamepadButton(int pad, GamepadButton button, bool down) {
    Event e;
    e.kind = Event::Kind::PadButton;
    e.id = pad;
    e.control = static_cast<int>(button);
    e.down = down;
    detail::Enqueue(std::move(e));
}

void InjectGamepadAxis(int pad, GamepadAxis axis, float value) {
    Event e;
    e.kind = Event::Kind::PadAxis;
    e.id = pad;
    e.control = static_cast<int>(axis);
    e.value = value;
    detail::Enqueue(std::move(e));
}

void RemoveGamepad(int pad) {
    Event e;
    e.kind = Event::Kind::PadRemoved;
    e.id = pad;
    detail::Enqueue(std::move(e));
}

// Sizes below 1 become 1, so code dividing by the width or height never meets zero.
void SetScreenSize(int width, int height) {
    State& s = TheState();
    s.screenWidth = std::max(1, width);
    s.screenHeight = std::max(1, height);
}

void SetFocusHandler(std::function<void(bool)> handler) {
    TheState().onFocus = std::move(handler);
}

void SetPauseHandler(std::function<void(bool)> handler) {
    TheState().onPause = std::move(handler);
}

void SetLowMemoryHandler(std::function<void()> handler) {
    TheState().onLowMemory = std::move(handler);
}

// The handlers hold a reference to the engine, so it must outlive them, or they must be replaced
// or Reset before it goes. Each call replaces the handlers set earlier.
void ConnectApplicationHooks(Engine& engine) {
    SetFocusHandler([&engine](bool focus) { engine.SetApplicationFocus(focus); });
    SetPauseHandler([&engine](bool pause) { engine.SetApplicationPause(pause); });
    SetLowMemoryHandler([&engine] { engine.SendLowMemory(); });
}

// Calls the handler right away, without waiting for BeginFrame; with no handler set, nothing
// happens.
void NotifyFocus(bool focus) {
    if (auto& f = TheState().onFocus) {
        f(focus);
    }
}

void NotifyPause(bool pause) {
    if (auto& f = TheState().onPause) {
        f(pause);
    }
}

void NotifyLowMemory() {
    if (auto& f = TheState().onLowMemory) {
        f();
    }
}

// Assigns a fresh State to the same object, so references from TheState remain valid.
void Reset() {
    TheState() = State{};
}

}  // namespace input
}  // namespace kivo
