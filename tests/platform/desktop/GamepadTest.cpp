/*
 * Drives the gamepad input with synthetic SDL events and a virtual joystick, and checks steering,
 * buttons, steps between controls and rumble. Tests queue events with the Push helpers; Frame
 * hands them to the input and starts a new frame, after which Input can be read. Input state is
 * global, so SetUp and TearDown both reset it. Most pads here exist only as ids in events; the
 * last test has the input open a device through SDL.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/desktop/SdlInput.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"

namespace kivo {
namespace {

// SDL's game-controller events go through SDL's own queue (SDL_PushEvent,
// SDL_PollEvent) to the desktop input, as in the window's event loop.
class GamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input::Reset();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        // Runs after every test, also those that never called StartGamepads, and before SDL's
        // event subsystem is shut down.
        input::StopGamepads();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        input::Reset();
    }

    // Hands every queued SDL event to the input, then begins a frame.
    static void Frame() {
        SDL_Event e;
        // The queue is emptied before BeginFrame so that what was pushed since the last call
        // counts in the frame about to be read. Down and up results last one frame, so each call
        // also ends the previous ones.
        while (SDL_PollEvent(&e)) {
            input::HandleSdlEvent(e);
        }
        input::BeginFrame();
    }
    static void PushAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushRemoved(SDL_JoystickID pad) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = pad;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(GamepadTest, TheLeftStickSteersPastItsDeadZone) {
    struct Case {
        Sint16 value;
        float steering;
    };
    // The dead zone is a quarter of the travel; past it the rest is rescaled.
    const Case cases[] = {
        {0, 0}, {6000, 0}, {-8000, 0}, {20479, 0.5f}, {-20479, -0.5f}, {32767, 1}, {-32768, -1},
    };
    // For 20479: 20479 / 32767 is 0.625, less 0.25 leaves 0.375, and 0.375 / 0.75 gives 0.5. The
    // value -8000 is 0.244 of the travel, still inside the dead zone. Pad 3 keeps its last axis
    // value, so each case replaces the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PushAxis(3, SDL_CONTROLLER_AXIS_LEFTX, c.value);
        Frame();
        EXPECT_NEAR(Input::steering(), c.steering, 1e-3f);
        // No device was opened: an event from an unknown id is enough to count a pad, even with
        // the stick at 0.
        EXPECT_EQ(Input::gamepadCount(), 1);
    }
}

TEST_F(GamepadTest, TheDPadSteersAndAddsToTheStickUpToFullLock) {
    PushButton(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::steering(), -1);
    PushButton(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    PushButton(3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    PushAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    // 1 from the D-pad and 1 from the stick are clamped to 1.
    EXPECT_FLOAT_EQ(Input::steering(), 1);
    PushAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -20479);
    Frame();
    // The D-pad is still held right: 1 - 0.5 = 0.5.
    EXPECT_NEAR(Input::steering(), 0.5f, 1e-3f);
}

TEST_F(GamepadTest, APressesAndBIsTheBackKey) {
    PushButton(0, SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(Input::GetSubmit());
    EXPECT_TRUE(Input::GetSubmitDown());
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    // No events arrive in this frame, so A stays held but its press is no longer new.
    Frame();
    EXPECT_TRUE(Input::GetSubmit());
    EXPECT_FALSE(Input::GetSubmitDown());
    PushButton(0, SDL_CONTROLLER_BUTTON_A, false);
    PushButton(0, SDL_CONTROLLER_BUTTON_B, true);
    Frame();
    EXPECT_FALSE(Input::GetSubmit());
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    PushButton(0, SDL_CONTROLLER_BUTTON_B, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Back));
    EXPECT_FALSE(Input::GetKey(Key::Back));
}

// Two pads: a button is held while either holds it, the axis follows the
// pad pushed furthest; an unplugged pad lets go of what it held.
TEST_F(GamepadTest, TwoPadsTogetherAndAnUnpluggedPadLetsGo) {
    PushButton(1, SDL_CONTROLLER_BUTTON_A, true);
    PushButton(2, SDL_CONTROLLER_BUTTON_A, true);
    PushAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    PushAxis(2, SDL_CONTROLLER_AXIS_LEFTX, -20479);
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 2);
    EXPECT_FLOAT_EQ(Input::steering(), 1);
    PushButton(1, SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    EXPECT_TRUE(Input::GetSubmit());
    // Pad 2 still holds A, so the release on pad 1 is not reported as an up.
    EXPECT_FALSE(Input::GetGamepadButtonUp(GamepadButton::A));
    PushRemoved(1);
    Frame();
    // Pad 1's full right lock goes with it, and pad 2's -0.5 is what remains.
    EXPECT_NEAR(Input::steering(), -0.5f, 1e-3f);
    PushRemoved(2);
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_FALSE(Input::GetSubmit());
    // Removal counts as a release, although no button-up event was pushed.
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
    EXPECT_FLOAT_EQ(Input::steering(), 0);
}

TEST_F(GamepadTest, TheDPadAndTheStickMoveBetweenControlsOnePushAtATime) {
    PushButton(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Frame();
    EXPECT_EQ(Input::navigation(), 1);
    Frame();
    EXPECT_EQ(Input::navigation(), 0);  // held: one step only
    PushButton(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    PushAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Frame();
    EXPECT_EQ(Input::navigation(), -1);
    PushAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -30000);
    Frame();
    // -30000 is still the same push, so no second step follows.
    EXPECT_EQ(Input::navigation(), 0);
    // Back at the centre the stick can step again; the input has to see this in a frame of its own
    // before the next push.
    PushAxis(0, SDL_CONTROLLER_AXIS_LEFTY, 0);
    Frame();
    PushAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Frame();
    EXPECT_EQ(Input::navigation(), -1);
}

// A virtual pad that records the rumble asked of it.
struct RumbleLog {
    std::vector<std::pair<Uint16, Uint16>> rumbles;
};

// SDL calls this through desc.Rumble with desc.userdata; returning 0 reports success.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<RumbleLog*>(userdata)->rumbles.emplace_back(low, high);
    return 0;
}

// A pad plugged in while the game runs is opened, steers and presses at
// once, rumbles on the haptic pulses; unplugged, it lets go.
TEST_F(GamepadTest, APadPluggedInWhileRunningSteersRumblesAndLetsGoWhenUnplugged) {
    ASSERT_TRUE(input::StartGamepads());
    Frame();
    // Real pads on the machine may be open already, so later counts are compared with this one.
    const int before = input::OpenGamepadCount();
    RumbleLog log;
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    desc.userdata = &log;
    desc.Rumble = RecordRumble;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    Frame();
    ASSERT_EQ(input::OpenGamepadCount(), before + 1);
    // SDL_JoystickAttachVirtualEx returns a device index, while an open joystick is looked up by
    // instance id. The lookup gives null unless the pad was opened in the frame before.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);

    // These set the state of the virtual device; SDL turns it into events when Frame polls.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    Frame();
    EXPECT_FLOAT_EQ(Input::steering(), 1);
    EXPECT_TRUE(Input::GetSubmitDown());

    Haptics::Play(HapticPulse::Short);
    Haptics::Play(HapticPulse::Long);
    ASSERT_EQ(log.rumbles.size(), 2u);
    EXPECT_EQ(log.rumbles[0], std::make_pair(input::kShortRumble.low, input::kShortRumble.high));
    EXPECT_EQ(log.rumbles[1], std::make_pair(input::kLongRumble.low, input::kLongRumble.high));

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    Frame();
    EXPECT_EQ(input::OpenGamepadCount(), before);
    EXPECT_FALSE(Input::GetSubmit());
    EXPECT_FLOAT_EQ(Input::steering(), 0);

    input::StopGamepads();
    const size_t rumbles = log.rumbles.size();
    Haptics::Play(HapticPulse::Short);  // no output once the pads are closed
    EXPECT_EQ(log.rumbles.size(), rumbles);
}

}  // namespace
}  // namespace kivo
