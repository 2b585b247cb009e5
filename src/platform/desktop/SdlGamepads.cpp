/*
 * Opens and closes SDL game controllers as they come and go, turns their buttons and axes into the
 * input's own gamepad events, and plays haptic pulses as rumble. The open handles live in one
 * table keyed by SDL's instance id, which also names the pad to the input. StartGamepads must run
 * before pads are accepted, and StopGamepads gives everything back.
 */
#include <SDL.h>

#include <map>

#include "platform/base/Log.h"
#include "platform/desktop/SdlInput.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"

// The game controllers of the desktop input (declared in SdlInput.h).

namespace kivo::input {

namespace {

// Owns the open controller handles: each entry is closed exactly once, on disconnect or in
// StopGamepads. The key is the instance id, which stays the same while a pad is connected, unlike
// the device index.
struct Gamepads {
    bool started = false;
    std::map<SDL_JoystickID, SDL_GameController*> open;
};

Gamepads& ThePads() {
    static Gamepads pads;
    return pads;
}

// Sets *known to false for buttons the input has no counterpart for, such as the guide button; the
// returned Count is then just a filler that callers must not inject.
GamepadButton MapButton(Uint8 button, bool* known) {
    *known = true;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            *known = false;
            return GamepadButton::Count;
    }
}

GamepadAxis MapAxis(Uint8 axis, bool* known) {
    *known = true;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::RightTrigger;
        default:
            *known = false;
            return GamepadAxis::Count;
    }
}

// Takes a device index, valid just for opening; the instance id read from the opened pad is used
// from then on. Added events that arrive before StartGamepads are ignored.
void Connect(int deviceIndex) {
    Gamepads& pads = ThePads();
    if (!pads.started) {
        return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning("Game controller {} cannot be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads.open.count(id)) {
        SDL_GameControllerClose(pad);  // reported twice: keep the first handle
        return;
    }
    pads.open[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Log::Info("Game controller connected: {} ({})", name ? name : "unnamed",
              SDL_GameControllerHasRumble(pad) ? "rumble" : "no rumble");
    // Known to the input from now on, at rest.
    InjectGamepadAxis(id, GamepadAxis::LeftX, 0);
}

// Takes an instance id, not a device index. The input is told to forget the pad even if no handle
// was open for it.
void Disconnect(SDL_JoystickID id) {
    Gamepads& pads = ThePads();
    if (auto it = pads.open.find(id); it != pads.open.end()) {
        SDL_GameControllerClose(it->second);
        pads.open.erase(it);
        Log::Info("Game controller disconnected");
    }
    RemoveGamepad(id);
}

// Plays on every open pad that can rumble, since a pulse isn't tied to one player. A pulse other
// than Long gets the short rumble.
void PlayRumble(HapticPulse pulse) {
    const Rumble r = pulse == HapticPulse::Long ? kLongRumble : kShortRumble;
    for (const auto& [id, pad] : ThePads().open) {
        if (SDL_GameControllerHasRumble(pad)) {
            SDL_GameControllerRumble(pad, r.low, r.high, r.milliseconds);
        }
    }
}

}  // namespace

// Called by HandleSdlEvent for the controller events.
void HandleGamepadEvent(const SDL_Event& event) {
    bool known = false;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // SDL puts a device index in this field when a pad is added, but an instance id when
            // one is removed.
            Connect(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Disconnect(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const GamepadButton button = MapButton(event.cbutton.button, &known);
            if (known) {
                InjectGamepadButton(event.cbutton.which, button,
                                    event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const GamepadAxis axis = MapAxis(event.caxis.axis, &known);
            if (known) {
                // -32768 to 32767 (triggers 0 to 32767).
                const float value = static_cast<float>(event.caxis.value) / 32767.0f;
                // The negative end reaches slightly past -1, as -32768 / 32767 is about -1.00003,
                // so it is clamped. A half push of 16384 gives about 0.5.
                InjectGamepadAxis(event.caxis.which, axis, value < -1 ? -1 : value);
            }
            break;
        }
        default:
            break;
    }
}

// Safe to repeat: a second call returns true without another SDL init, which the single quit in
// StopGamepads would not balance. Pads already plugged in are reported by SDL as added events and
// opened by Connect.
bool StartGamepads() {
    Gamepads& pads = ThePads();
    if (pads.started) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("No game controllers: {}", SDL_GetError());
        return false;
    }
    pads.started = true;
    Haptics::SetOutput(PlayRumble);
    return true;
}

void StopGamepads() {
    Gamepads& pads = ThePads();
    if (!pads.started) {
        return;
    }
    // Unhooked before the handles are closed, so no pulse can reach PlayRumble with a closed pad.
    Haptics::SetOutput(nullptr);
    for (const auto& [id, pad] : pads.open) {
        SDL_GameControllerClose(pad);
        RemoveGamepad(id);
    }
    // The closed handles must leave the table, or a later start would treat their ids as already
    // open.
    pads.open.clear();
    pads.started = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int OpenGamepadCount() {
    return static_cast<int>(ThePads().open.size());
}

}  // namespace kivo::input
