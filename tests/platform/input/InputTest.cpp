/*
 * Feeds hand-made SDL events and injected touches into the input layer, then checks what game code
 * reads back through Input. Touches, keys and text wait until input::BeginFrame turns them into
 * one frame's state, so a test feeds first, begins a frame and then asserts. Window events act
 * inside HandleSdlEvent itself and reach an engine's components through the connected hooks. The
 * input state outlives a single test, which is why the fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/desktop/SdlInput.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"

namespace kivo {
namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input::Reset();
        // The expected positions below rest on this size. Fractions of the window are multiplied
        // by 400 and 800, and y is turned over because SDL counts it from the top and Input from
        // the bottom.
        input::SetScreenSize(400, 800);
    }
    void TearDown() override { input::Reset(); }

    // x and y are fractions of the window from 0 to 1, as SDL reports fingers. The pair of touch
    // and finger names one contact, and the ids may be large and sparse.
    static SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
        SDL_Event e;
        // SDL_Event is a union with many fields a test leaves unset, so it is cleared first and
        // those fields read as zero instead of stack leftovers.
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Here x and y are window pixels, not fractions. The event's state field stays zero even for a
    // press, so only the type tells down from up. A which of 0 stands for a real mouse.
    static SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // The mask of held buttons is left at zero, so a drag can be recognised only from the button
    // event that came before the motion.
    static SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // A repeat other than 0 marks the key-down events SDL goes on sending while a key is held.
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, int repeat = 0) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = static_cast<Uint8>(repeat);
        return e;
    }
    // a and b matter only for events that carry numbers, such as a size change, where they are the
    // new width and height.
    static SDL_Event Window(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }
};

// One row per frame: the events injected before it and the touch seen in it.
struct PhaseStep {
    std::vector<std::pair<TouchPhase, Vector2>> inject;
    // With a count of 0 the remaining fields of the row are placeholders and are not compared.
    int expectedCount;
    TouchPhase expectedPhase;
    Vector2 expectedPosition;
    Vector2 expectedDelta;
};

TEST_F(InputTest, InjectedTouchPhasesAdvanceFrameByFrame) {
    // The rows build on each other. In the third, two moves fall into one frame and merge: the
    // touch goes from (10,20) by way of (15,20) to (30,25), so the last position is kept and the
    // delta is the whole way, (20,5). The Ended row shows that the lifting frame carries its
    // movement too, 31 - 30 = 1.
    const std::vector<PhaseStep> steps = {
        {{{TouchPhase::Began, {10, 20}}}, 1, TouchPhase::Began, {10, 20}, {0, 0}},
        {{}, 1, TouchPhase::Stationary, {10, 20}, {0, 0}},
        {{{TouchPhase::Moved, {15, 20}}, {TouchPhase::Moved, {30, 25}}},
         1,
         TouchPhase::Moved,
         {30, 25},
         {20, 5}},
        {{}, 1, TouchPhase::Stationary, {30, 25}, {0, 0}},
        {{{TouchPhase::Ended, {31, 25}}}, 1, TouchPhase::Ended, {31, 25}, {1, 0}},
        {{}, 0, TouchPhase::Began, {0, 0}, {0, 0}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        for (auto& [phase, pos] : steps[i].inject) {
            // An injected finger keeps the id it is given, here 3, unlike SDL fingers, which are
            // renumbered.
            input::InjectTouch(3, pos, phase);
        }
        input::BeginFrame();
        ASSERT_EQ(Input::touchCount(), steps[i].expectedCount);
        // The last row has no touch, and GetTouch throws for an index past the end, so the lookup
        // has to be skipped there.
        if (steps[i].expectedCount) {
            Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.fingerId, 3);
            EXPECT_EQ(t.phase, steps[i].expectedPhase);
            EXPECT_EQ(t.position, steps[i].expectedPosition);
            EXPECT_EQ(t.deltaPosition, steps[i].expectedDelta);
        }
    }
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

// One finger goes down, moves and lifts before a single BeginFrame. Reporting only the final state
// would lose the press, so the end is held back for the next frame.
TEST_F(InputTest, ATapBetweenTwoFramesIsSeenAsBeganThenEnded) {
    input::InjectTouch(0, {5, 5}, TouchPhase::Began);
    input::InjectTouch(0, {6, 5}, TouchPhase::Moved);
    input::InjectTouch(0, {6, 5}, TouchPhase::Ended);
    input::InjectTouch(1, {50, 50}, TouchPhase::Began);
    input::BeginFrame();
    // Finger 1 went down before this frame as well, but its event queued up behind the held-back
    // Ended and waits with it.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The move is merged into the press, so Began is already reported at (6,5) and not at (5,5).
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(6, 5));
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger 0 has left the list and finger 1 has moved up to index 0. An index is therefore good
    // for one frame only, and a finger is followed by its fingerId.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, CanceledTouchIsReportedOnceThenDropped) {
    input::InjectTouch(2, {1, 1}, TouchPhase::Began);
    input::BeginFrame();
    input::InjectTouch(2, {1, 1}, TouchPhase::Canceled);
    input::BeginFrame();
    // A canceled touch stays in the list for one frame, just as an ended one does, so game code
    // gets a chance to drop what it was tracking.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SdlFingersAreScaledFlippedAndGivenSmallIds) {
    input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 987654321, 0.25f, 0.25f));
    input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 42, 1.0f, 1.0f));
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // x is 0.25 * 400 = 100, and y is (1 - 0.25) * 800 = 600.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 600));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The bottom right corner of the window comes out at y = 0.
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(400, 0));

    input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 7, 987654321, 0.5f, 0.25f));
    input::HandleSdlEvent(Finger(SDL_FINGERUP, 7, 42, 1.0f, 1.0f));
    input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From 0.25 to 0.5 of the width is 0.25 * 400 = 100 pixels, and the unchanged y gives 0.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(100, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    // A new finger takes the lowest free id again.
    input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 5, 0, 0));
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Id 1 is free because its Ended was reported in the frame before. Finger 0 is still down and
    // keeps its own id.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // Motion of a finger that is not down is ignored.
    input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 7, 999, 0.1f, 0.1f));
    input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputTest, MouseActsAsOneFingerAndIsNotDoubled) {
    // SDL sends the mouse-made finger event (touch id -1) just before the mouse event.
    input::HandleSdlEvent(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f));
    input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 300));
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The position tells which of the two events was used. The mouse event gives 800 - 300 = 500,
    // while the finger event at half height would have given 400.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 500));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    input::HandleSdlEvent(Finger(SDL_FINGERMOTION, SDL_MOUSE_TOUCHID, 0, 0.6f, 0.5f));
    input::HandleSdlEvent(MouseMotion(240, 300));
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), Vector2(240, 500));
    // The down flag holds only for the frame of the press, although the button is still held.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    input::HandleSdlEvent(Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.6f, 0.5f));
    input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 240, 300));
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Motion without a held button moves the pointer only.
    input::HandleSdlEvent(MouseMotion(10, 10));
    input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    // A real mouse event is enough to count a mouse as present, whether or not a button was ever
    // pressed.
    EXPECT_TRUE(Input::mousePresent());
}

// This is the opposite direction to the test above: SDL marks a mouse event it made from a finger
// with SDL_TOUCH_MOUSEID. The finger counts and the mouse event does not, yet mousePosition still
// follows the finger, at (0.5 * 400, 0.5 * 800).
TEST_F(InputTest, MouseEventsMadeFromFingersAreNotASecondFinger) {
    input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 11, 0.5f, 0.5f));
    input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 400, SDL_TOUCH_MOUSEID));
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vector2(200, 400));
    EXPECT_FALSE(Input::mousePresent());
}

TEST_F(InputTest, KeysHaveDownHeldAndUpFrames) {
    input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    input::BeginFrame();
    // One press of Escape answers to both Back and Escape, so game code can ask for either.
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1));  // auto-repeat
    input::BeginFrame();
    // The repeat must not count as a new press, or holding the key would fire its action again and
    // again.
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    input::HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));

    const std::vector<std::pair<SDL_Keycode, Key>> mapped = {
        {SDLK_AC_BACK, Key::Back}, {SDLK_s, Key::S},      {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},      {SDLK_7, Key::Alpha7}, {SDLK_RETURN, Key::Return}};
    for (auto [sym, key] : mapped) {
        input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, sym));
        // Down and up arrive within one frame. The press is still reported, while the held state
        // already reads false; unlike a quick tap of a finger, it is not spread over two frames.
        input::HandleSdlEvent(KeyEvent(SDL_KEYUP, sym));
        input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyDown(key)) << sym;
        EXPECT_FALSE(Input::GetKey(key)) << sym;
    }

    input::PressKey(Key::S);
    input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::S));
    input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::S));
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // The text holds a two-byte UTF-8 character, so the comparison below also shows that its bytes
    // pass through unchanged. Text from SDL and injected text join up in the order they came.
    std::strcpy(e.text.text, "h\xC3\xA9");
    input::HandleSdlEvent(e);
    input::InjectText("!");
    input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9!");
    input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
}

// Keeps every call in order, so a hook that fires twice or not at all shows up in the comparison.
struct FocusProbe : Component {
    std::vector<bool> focus;
    std::vector<bool> pause;
    void OnApplicationFocus(bool f) override { focus.push_back(f); }
    void OnApplicationPause(bool p) override { pause.push_back(p); }
};

TEST_F(InputTest, WindowEventsReachTheApplicationHooks) {
    Engine engine;
    auto& probe = engine.scene().CreateGameObject("probe").AddComponent<FocusProbe>();
    input::ConnectApplicationHooks(engine);
    input::HandleSdlEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    input::HandleSdlEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    input::HandleSdlEvent(Window(SDL_WINDOWEVENT_MINIMIZED));
    input::HandleSdlEvent(Window(SDL_WINDOWEVENT_RESTORED));
    // No frame has run: the hooks were called from within HandleSdlEvent. Each list has exactly
    // two entries, so losing focus does not count as a pause, and minimizing does not count as
    // losing focus.
    EXPECT_EQ(probe.focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe.pause, (std::vector<bool>{true, false}));

    input::HandleSdlEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720));
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::screenHeight(), 720);
    // This reset runs while the engine is still alive. The one in TearDown comes only after this
    // local engine has been destroyed.
    input::Reset();
}

// No button-up event is ever sent here. Without the forced end the touch would stay held for as
// long as the window is away.
TEST_F(InputTest, LosingFocusEndsHeldFingers) {
    input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    input::BeginFrame();
    input::HandleSdlEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace kivo
