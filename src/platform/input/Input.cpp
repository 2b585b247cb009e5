#include "platform/input/Input.h"

#include <algorithm>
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
                if (t && changed && IsFinal(t->phase)) {
                    return false;
                }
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
            if (changed && IsFinal(t->phase)) {
                return false;
            }
            if (IsFinal(e.phase) && changed && t->phase == TouchPhase::Began) {
                return false;
            }
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (e.phase == TouchPhase::Stationary) {
                return true;
            }
            if (!(changed && t->phase == TouchPhase::Began && e.phase == TouchPhase::Moved)) {
                t->phase = e.phase;
            }
            s.changedThisFrame.insert(e.id);
            return true;
        }
        case Event::Kind::Key: {
            int k = KeyIndex(e.key);
            if (k == 0) {
                return true;
            }
            if (e.down) {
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
            return true;
        }
        case Event::Kind::Text:
            s.text += e.text;
            return true;
        case Event::Kind::MouseButton:
            s.mousePosition = e.position;
            if (ValidButton(e.id)) {
                if (e.down) {
                    s.mouseDown[e.id] = s.mouseDown[e.id] || !s.mouseHeld[e.id];
                } else {
                    s.mouseUp[e.id] = s.mouseUp[e.id] || s.mouseHeld[e.id];
                }
                s.mouseHeld[e.id] = e.down;
            }
            return true;
        case Event::Kind::MouseMove:
            s.mousePosition = e.position;
            s.mousePresent = s.mousePresent || e.down;
            return true;
    }
    return true;
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(TheState().touches.size());
}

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

int Input::screenWidth() {
    return TheState().screenWidth;
}

int Input::screenHeight() {
    return TheState().screenHeight;
}

namespace input {

void BeginFrame() {
    State& s = TheState();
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
    s.text.clear();

    std::vector<Event> queue;
    queue.swap(s.queue);
    size_t i = 0;
    for (; i < queue.size(); ++i) {
        if (!Apply(s, queue[i])) {
            break;
        }
    }
    // What could not be applied waits, in order, ahead of newer events.
    s.queue.insert(s.queue.begin(), std::make_move_iterator(queue.begin() + static_cast<long>(i)),
                   std::make_move_iterator(queue.end()));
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

void ConnectApplicationHooks(Engine& engine) {
    SetFocusHandler([&engine](bool focus) { engine.SetApplicationFocus(focus); });
    SetPauseHandler([&engine](bool pause) { engine.SetApplicationPause(pause); });
}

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

void Reset() {
    TheState() = State{};
}

}  // namespace input
}  // namespace kivo
