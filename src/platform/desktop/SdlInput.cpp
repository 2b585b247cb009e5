/*
 * Translates SDL events into the input's queue of touches, mouse events, keys and text, and passes
 * focus, pause and low-memory notices on. A real mouse's left button also acts as a finger, taking
 * its id from the same pool as screen touches. The shared State remembers which fingers are held,
 * so moves and releases find the id given at the press. Positions are in window units with the
 * origin at the bottom left, so the screen size is refreshed before they are converted.
 */
#include "platform/desktop/SdlInput.h"

#include <SDL.h>

#include "platform/input/InputState.h"

namespace kivo::input {

namespace {

using detail::Event;
using detail::State;
using detail::TheState;

// Letters, digits and function keys are mapped by offset, so SDLK_c becomes Key::A + 2. This
// relies on Key listing each of these runs in the same unbroken order as SDL. Keys without a
// counterpart give None, which HandleSdlEvent drops.
Key MapKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (sym - SDLK_0));
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    }
    switch (sym) {
        case SDLK_ESCAPE:
        // The back button of an Android phone acts as Escape.
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::KeypadEnter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        default:
            return Key::None;
    }
}

// Takes the screen size from the window an event belongs to, when there is one.
void RefreshScreenSize(Uint32 windowId) {
    // Events without a window, or without SDL video running, keep the size set earlier.
    if (windowId == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(w, &width, &height);
        // A window reporting no area must not replace the last usable size, which touch positions
        // are scaled by.
        if (width > 0 && height > 0) {
            SetScreenSize(width, height);
        }
    }
}

Vector2 ScreenSize() {
    State& s = TheState();
    return {static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight)};
}

// Window pixel coordinates (origin top-left) to screen coordinates (bottom-left).
Vector2 FromWindow(int x, int y) {
    // With a screen 800 high, a window y of 100 becomes 700.
    return {static_cast<float>(x), static_cast<float>(TheState().screenHeight - y)};
}

void QueueTouch(int id, Vector2 position, TouchPhase phase) {
    Event e;
    e.kind = Event::Kind::Touch;
    e.id = id;
    e.position = position;
    e.phase = phase;
    detail::Enqueue(std::move(e));
}

// For MouseButton events, down is the button state; for MouseMove events, the caller uses it to
// tell a real mouse from one SDL made up from touches.
void QueueMouse(Event::Kind kind, int button, bool down, Vector2 position) {
    Event e;
    e.kind = kind;
    e.id = button;
    e.down = down;
    e.position = position;
    detail::Enqueue(std::move(e));
}

int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Follows one finger from press to release. SDL gives positions as fractions of the window, so on
// a 400 x 800 screen (0.5, 0.25) becomes (200, 600) after the y flip.
void HandleFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
    if (f.touchId == SDL_MOUSE_TOUCHID) {
        return;  // the mouse is taken from its own events
    }
    State& s = TheState();
    RefreshScreenSize(f.windowID);
    Vector2 size = ScreenSize();
    Vector2 position{f.x * size.x, (1.0f - f.y) * size.y};
    // Finger ids may repeat between touch devices, so the device id is part of the key.
    auto key = std::make_pair(static_cast<int64_t>(f.touchId), static_cast<int64_t>(f.fingerId));
    auto it = s.sdlFingers.find(key);
    if (type == SDL_FINGERDOWN) {
        // A second press without a release between them reuses the held id instead of taking
        // another that would never be given back.
        if (it != s.sdlFingers.end()) {
            QueueTouch(it->second, position, TouchPhase::Began);
            return;
        }
        int id = detail::AcquireFingerId();
        s.sdlFingers[key] = id;
        QueueTouch(id, position, TouchPhase::Began);
    } else if (type == SDL_FINGERMOTION) {
        // Moves of an unknown finger are dropped, for example after ReleaseAllFingers ended a
        // touch that is still on the glass. Its later release is ignored the same way.
        if (it != s.sdlFingers.end()) {
            QueueTouch(it->second, position, TouchPhase::Moved);
        }
    } else if (type == SDL_FINGERUP) {
        if (it != s.sdlFingers.end()) {
            QueueTouch(it->second, position, TouchPhase::Ended);
            detail::ReleaseFingerId(it->second);
            // Erased last, because the two calls above still read the id through the iterator.
            s.sdlFingers.erase(it);
        }
    }
}

// The window will never see the release of a finger held while it loses
// focus, so every held finger ends there: a cancelled touch would keep the
// runner running and, with no touch left, steering to the far side.
void ReleaseAllFingers() {
    State& s = TheState();
    for (const auto& [key, id] : s.sdlFingers) {
        // The table holds no positions, so these touches end at the origin; the mouse finger below
        // ends at the stored mouse position.
        QueueTouch(id, {0, 0}, TouchPhase::Ended);
        detail::ReleaseFingerId(id);
    }
    s.sdlFingers.clear();
    // A mouseFinger of -1 means the left button isn't held as a finger.
    if (s.mouseFinger >= 0) {
        QueueTouch(s.mouseFinger, s.mousePosition, TouchPhase::Ended);
        detail::ReleaseFingerId(s.mouseFinger);
        s.mouseFinger = -1;
    }
}

void HandleWindow(const SDL_WindowEvent& w) {
    RefreshScreenSize(w.windowID);
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // The size in the event is applied after the refresh above, so it has the last word.
            SetScreenSize(w.data1, w.data2);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The touches are ended before the focus notice goes out. Losing focus alone doesn't
            // pause here; minimising does.
            ReleaseAllFingers();
            NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            NotifyPause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            NotifyPause(false);
            break;
        default:
            break;
    }
}

}  // namespace

// Defined with the controller code in SdlGamepads.cpp; its signature must match this declaration.
void HandleGamepadEvent(const SDL_Event& event);

// The entry point for window events. Touches and mouse events are queued here, while keys, text
// and controller events go through the input's own injection functions.
void HandleSdlEvent(const SDL_Event& event) {
    State& s = TheState();
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger, event.type);
            break;
        case SDL_MOUSEMOTION: {
            const auto& m = event.motion;
            RefreshScreenSize(m.windowID);
            Vector2 p = FromWindow(m.x, m.y);
            bool real = m.which != SDL_TOUCH_MOUSEID;
            QueueMouse(Event::Kind::MouseMove, 0, real, p);
            // Moves count as a touch just while the left button is held. Moves SDL derives from a
            // touch are left out, since that finger already sends its own.
            if (real && s.mouseFinger >= 0) {
                QueueTouch(s.mouseFinger, p, TouchPhase::Moved);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto& b = event.button;
            RefreshScreenSize(b.windowID);
            Vector2 p = FromWindow(b.x, b.y);
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            int button = MouseButtonIndex(b.button);
            // Extra buttons such as the side ones map to -1 and are not queued.
            if (button >= 0) {
                QueueMouse(Event::Kind::MouseButton, button, down, p);
            }
            if (button != 0 || b.which == SDL_TOUCH_MOUSEID) {
                break;  // only a real mouse's left button is a finger
            }
            // The id is taken on the first press and given back on release. Checking mouseFinger
            // on both sides keeps a repeated press from taking a second id, and ignores a release
            // after ReleaseAllFingers already ended the touch.
            if (down && s.mouseFinger < 0) {
                s.mouseFinger = detail::AcquireFingerId();
                QueueTouch(s.mouseFinger, p, TouchPhase::Began);
            } else if (!down && s.mouseFinger >= 0) {
                QueueTouch(s.mouseFinger, p, TouchPhase::Ended);
                detail::ReleaseFingerId(s.mouseFinger);
                s.mouseFinger = -1;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key counts as one press, so the system's repeats are dropped.
            if (event.key.repeat) {
                break;
            }
            Key key = MapKey(event.key.keysym.sym);
            if (key != Key::None) {
                InjectKey(key, event.type == SDL_KEYDOWN);
            }
            break;
        }
        case SDL_TEXTINPUT:
            // Typed characters come as their own event, already shaped by keyboard layout and
            // modifiers, so they aren't derived from the keys above.
            InjectText(event.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandleGamepadEvent(event);
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(event.window);
            break;
        // A phone's life: the game pauses (and saves) as soon as it is told it
        // will leave, or that it has left or is ending when that came first;
        // it goes on once it is back in front.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_TERMINATING:
            // More than one of these events can arrive for the same departure; by the second, no
            // held fingers are left to end.
            ReleaseAllFingers();
            NotifyPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            NotifyPause(false);
            break;
        case SDL_APP_LOWMEMORY:
            NotifyLowMemory();
            break;
        default:
            break;
    }
}

}  // namespace kivo::input
