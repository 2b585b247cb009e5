/*
 * Feeds the player's InputController with injected touches, keys and pad events in the real game
 * scene and checks what arrives in CharacterMovement::currentInput. Each test injects input, runs
 * frames so the controller can read it, then looks at the input sent, the controller's own hold
 * state or the runner's motion. Input is sent as zero until StartGame, so tests that expect a
 * press start the race first. The base fixture resets the input state around each test, so a
 * finger or key left down does not carry over.
 */
#include "characters/InputController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "characters/RunnerFixture.h"
#include "match/LookAtTarget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

constexpr float kWidth = input::kDefaultScreenWidth;
constexpr float kMiddle = input::kDefaultScreenHeight / 2.0f;

// The player's runner on the table, its touches cast through the game
// camera, with an interface panel that can cover the screen.
class InputControllerTest : public testing::RunnerSceneTest {
  protected:
    // The table is laid and the controller found before the interface is built over them. The
    // panel starts inactive, so touches reach the course unless a test switches it on.
    void SetUp() override {
        RunnerSceneTest::SetUp();
        LaunchOnTable();
        controller = player().GetComponent<InputController>();
        GameObject& canvasObject = scene().CreateGameObject("TestCanvas");
        canvasObject.AddComponent<ui::Canvas>();
        ui::RectOf(canvasObject);
        panel = &ui::CreateUiObject(canvasObject, "Panel");
        ui::RectTransform& r = ui::RectOf(*panel);
        // Anchors at the parent's two corners with no extra size stretch the panel over the whole
        // canvas, so a touch anywhere falls on it while it is active.
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        panel->AddComponent<ui::Image>();
        panel->SetActive(false);
        events = &scene().CreateGameObject("TestEvents").AddComponent<ui::EventSystem>();
        controller->eventSystem = events;
        engine().RunFrames(1);
    }
    // Injects one touch event and runs one frame, so the controller has handled that phase when
    // the call returns and checks can follow directly. A Began and an Ended sent this way always
    // fall in separate frames.
    void Touch(int finger, float x, TouchPhase phase, float y = kMiddle) {
        input::InjectTouch(finger, {x, y}, phase);
        engine().RunFrames(1);
    }
    // The input as the movement component holds it, after the controller has mapped and gated it.
    // It can differ from controller->isPressed, which keeps the raw hold.
    const InputData& Sent() { return MovementOf(player()).currentInput; }

    InputController* controller = nullptr;
    GameObject* panel = nullptr;
    ui::EventSystem* events = nullptr;
};

// A touch at pixel x and the steering value expected from it.
struct EdgeCase {
    const char* name;
    float x;
    float input;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class FingerMappingTest : public InputControllerTest,
                          public ::testing::WithParamInterface<EdgeCase> {};

// The mapping is (x / width - 0.5) * 2. A touch at a quarter of the width gives (0.25 - 0.5) * 2 =
// -0.5, and the two edges give exactly -1 and 1.
TEST_P(FingerMappingTest, TheFingerAcrossTheScreenMapsToMinusOneToOne) {
    manager().StartGame();
    Touch(0, GetParam().x, TouchPhase::Began);
    EXPECT_TRUE(Sent().isPressed);
    EXPECT_FLOAT_EQ(Sent().normalizedInput.x, GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(Edges, FingerMappingTest,
                         ::testing::Values(EdgeCase{"LeftEdge", 0, -1},
                                           EdgeCase{"LeftQuarter", kWidth / 4, -0.5f},
                                           EdgeCase{"Middle", kWidth / 2, 0},
                                           EdgeCase{"RightEdge", kWidth, 1}),
                         testing::CaseName());

TEST_F(InputControllerTest, HoldingRunsAndLiftingStops) {
    manager().StartGame();
    Touch(0, kWidth / 2, TouchPhase::Began);
    Seconds(2);
    EXPECT_TRUE(Sent().isPressed);
    EXPECT_GT(player().transform().position().z, 10);
    Touch(0, kWidth / 2, TouchPhase::Ended);
    EXPECT_FALSE(Sent().isPressed);
    // -1 means that no finger is in control, since finger ids in these tests count from 0.
    EXPECT_EQ(controller->_controlFingerId, -1);
    // The release is already in the input, but the movement state is read only after one more step
    // has acted on it.
    Steps(1);
    EXPECT_EQ(MovementOf(player()).state, CharacterMovement::MovementState::SpeedDown);
}

// At three quarters of the width the input is (0.75 - 0.5) * 2 = 0.5, so the target lies half way
// to maxPositionOffset. The target is checked straight after the move, the body only after two
// seconds, because the runner needs time to get there.
TEST_F(InputControllerTest, DraggingSteersTheRunner) {
    manager().StartGame();
    Touch(0, kWidth / 2, TouchPhase::Began);
    Touch(0, kWidth * 0.75f, TouchPhase::Moved);
    EXPECT_NEAR(MovementOf(player()).LateralTarget(),
                0.5f * MovementOf(player()).settings.maxPositionOffset, 1e-3f);
    Seconds(2);
    EXPECT_GT(player().transform().position().x, 2);
}

// The first finger down owns the control. Neither the position of a second finger nor its lifting
// may change the input, so x still follows the touch at 100 and the press survives the end of
// finger 1.
TEST_F(InputControllerTest, ASecondFingerIsIgnored) {
    manager().StartGame();
    Touch(0, 100, TouchPhase::Began);
    Touch(1, 600, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Sent().normalizedInput.x, (100 / kWidth - 0.5f) * 2);
    Touch(1, 600, TouchPhase::Ended);
    EXPECT_TRUE(Sent().isPressed);
    EXPECT_EQ(controller->_controlFingerId, 0);
}

// A cancel does not count as a release: the press stays, and with no touch to read the position
// falls back to 0, which maps to -1. Only an Ended from the finger with the same id lets go.
TEST_F(InputControllerTest, ACancelledTouchKeepsThePressUntilTheSameFingerEnds) {
    manager().StartGame();
    Touch(0, 300, TouchPhase::Began);
    Touch(0, 300, TouchPhase::Canceled);
    engine().RunFrames(3);
    EXPECT_TRUE(Sent().isPressed);
    EXPECT_FLOAT_EQ(Sent().normalizedInput.x, -1) << "no controlling touch: x = 0";
    Touch(0, 300, TouchPhase::Began);
    Touch(0, 300, TouchPhase::Ended);
    EXPECT_FALSE(Sent().isPressed);
}

// The touch is remembered in hasMouseDownRequest and tried again on later frames. Once the panel
// is gone the press follows without a new Began event.
TEST_F(InputControllerTest, ATouchThatBeganOverTheInterfacePressesOnlyOnceItRestsOutsideIt) {
    manager().StartGame();
    panel->SetActive(true);
    Touch(0, kWidth / 2, TouchPhase::Began);
    engine().RunFrames(5);
    EXPECT_FALSE(Sent().isPressed);
    EXPECT_TRUE(controller->hasMouseDownRequest);
    panel->SetActive(false);
    engine().RunFrames(1);
    EXPECT_TRUE(Sent().isPressed);
}

// The start request grants one press that ignores the interface. The first touch uses it up, so
// the second touch on the same covering panel is blocked as usual.
TEST_F(InputControllerTest, TheStartPressCountsOnceEvenOverTheInterface) {
    manager().StartGame();
    panel->SetActive(true);
    manager().OnStartRequested();
    Touch(0, kWidth / 2, TouchPhase::Began);
    EXPECT_TRUE(Sent().isPressed);
    EXPECT_FALSE(controller->OnStartPressed()) << "used at most once";
    Touch(0, kWidth / 2, TouchPhase::Ended);
    Touch(0, kWidth / 2, TouchPhase::Began);
    EXPECT_FALSE(Sent().isPressed);
}

TEST_F(InputControllerTest, ATouchOffTheCourseDoesNotPress) {
    manager().StartGame();
    GameObject& camera = Find("Main Camera");
    // Switched off first, so that it cannot turn the camera again after the rotation below.
    camera.GetComponent<LookAtTarget>()->SetEnabled(false);
    camera.transform().SetRotation(math::Euler(-60, 0, 0));  // at the sky
    Touch(0, kWidth / 2, TouchPhase::Began);
    EXPECT_FALSE(Sent().isPressed);
    // The finger is taken as the controlling one even though its ray misses the course and no
    // press results.
    EXPECT_EQ(controller->_controlFingerId, 0);
}

// The gate sits between the controller's hold and the input sent: before the start isPressed is
// true while the movement gets zeros. Opening the gate passes the hold on in the next frame, with
// no new touch.
TEST_F(InputControllerTest, OutsideTheRaceTheInputIsZeroButTheHoldIsKept) {
    Touch(0, 100, TouchPhase::Began);
    engine().RunFrames(3);
    EXPECT_FALSE(Sent().isPressed);
    EXPECT_EQ(Sent().normalizedInput, Vector3(0, 0, 0));
    EXPECT_TRUE(controller->isPressed);
    manager().StartGame();
    engine().RunFrames(1);
    EXPECT_TRUE(Sent().isPressed) << "a finger held through the countdown runs at once";
}

// The finger is never lifted here, so the controller still holds isPressed while the movement is
// told to stop. The ASSERT makes sure the input really is disabled before that is checked.
TEST_F(InputControllerTest, WhileTheResultScreenIsShownTheRunnerIsReleased) {
    manager().StartGame();
    Touch(0, kWidth / 2, TouchPhase::Began);
    manager().DebugWin();
    Seconds(0.2f);
    ASSERT_FALSE(manager().IsInputEnabled());
    EXPECT_FALSE(Sent().isPressed);
    EXPECT_TRUE(controller->isPressed);
    EXPECT_FALSE(controller->hasMouseDownRequest);
}

// Keyboards and pads, which the desktop's SDL events reach as keys and pad
// buttons: holding submit runs, steering moves the lateral target from where
// the runner was when the press began.
struct KeysCase {
    const char* name;
    Key run;  // None: the pad's A
    // Steering is by keys in every case, even with the pad's A as submit; the stick has a test of
    // its own below.
    Key left;
    Key right;
};
void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

class KeysDriveTest : public InputControllerTest, public ::testing::WithParamInterface<KeysCase> {
  protected:
    void Run(bool down) {
        if (GetParam().run == Key::None) {
            input::InjectGamepadButton(0, GamepadButton::A, down);
        } else {
            input::InjectKey(GetParam().run, down);
        }
    }
};

TEST_P(KeysDriveTest, HoldingSubmitRunsSteeringMovesTheTargetAndReleasingStops) {
    const KeysCase& c = GetParam();
    const float range = MovementOf(player()).settings.maxPositionOffset;
    manager().StartGame();
    Run(true);
    engine().RunFrames(1);
    EXPECT_TRUE(Sent().isPressed);
    // The target begins at the runner's own x, so starting to run with a key does not pull it
    // sideways.
    EXPECT_NEAR(MovementOf(player()).LateralTarget(), player().transform().position().x, 1e-3f);
    Seconds(1);
    EXPECT_GT(player().transform().position().z, 3);

    // A quarter of a second of full right lock moves the target
    // keysSteerSpeed / 4 of the half width.
    input::InjectKey(c.right, true);
    Seconds(0.25f);
    input::InjectKey(c.right, false);
    engine().RunFrames(1);
    const float right = MovementOf(player()).LateralTarget();
    // The target started near x = 0, so its value is also the distance steered. The tolerance of 5
    // percent of the half width leaves room for the frames at either end of the key press.
    EXPECT_NEAR(right, controller->keysSteerSpeed * 0.25f * range, 0.05f * range);
    Seconds(1.5f);
    // The body trails the target, so only half of the way is asked for after a second and a half.
    EXPECT_GT(player().transform().position().x, right * 0.5f);

    // Held left, the target stops at the left edge.
    input::InjectKey(c.left, true);
    Seconds(2);
    input::InjectKey(c.left, false);
    EXPECT_NEAR(MovementOf(player()).LateralTarget(), -range, 1e-3f);

    Run(false);
    engine().RunFrames(1);
    EXPECT_FALSE(Sent().isPressed);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, KeysDriveTest,
    ::testing::Values(KeysCase{"SpaceAndArrows", Key::Space, Key::LeftArrow, Key::RightArrow},
                      KeysCase{"ReturnAndAD", Key::Return, Key::A, Key::D},
                      KeysCase{"PadAAndArrows", Key::None, Key::LeftArrow, Key::RightArrow}),
    testing::CaseName());

TEST_F(InputControllerTest, TheStickSteersAndAFingerTakesOverFromThePad) {
    const float range = MovementOf(player()).settings.maxPositionOffset;
    manager().StartGame();
    input::InjectGamepadButton(0, GamepadButton::A, true);
    input::InjectGamepadAxis(0, GamepadAxis::LeftX, -0.1f);  // in the dead zone
    Seconds(0.5f);
    EXPECT_NEAR(MovementOf(player()).LateralTarget(), 0, 1e-3f);
    input::InjectGamepadAxis(0, GamepadAxis::LeftX, -1);
    Seconds(0.2f);
    EXPECT_LT(MovementOf(player()).LateralTarget(), -0.3f * range);

    // A finger on the course drives while it is down, however the pad stands.
    Touch(0, kWidth / 2, TouchPhase::Began);
    EXPECT_TRUE(Sent().isPressed);
    // The finger is in the middle while the stick is still hard left, so 0 shows that the finger
    // alone sets the steering.
    EXPECT_FLOAT_EQ(Sent().normalizedInput.x, 0);
    // The button goes up before the finger does; otherwise the held A could keep the runner going.
    // The stick stays at full left, which alone must not count as a press.
    input::InjectGamepadButton(0, GamepadButton::A, false);
    Touch(0, kWidth / 2, TouchPhase::Ended);
    EXPECT_FALSE(Sent().isPressed);
}

TEST_F(InputControllerTest, SubmitHeldThroughTheCountdownRunsAtTheStart) {
    input::InjectKey(Key::Space, true);
    engine().RunFrames(3);
    EXPECT_FALSE(Sent().isPressed);
    manager().StartGame();
    engine().RunFrames(1);
    EXPECT_TRUE(Sent().isPressed);
    input::InjectKey(Key::Space, false);
}

// A runner knocked round by an obstacle, left facing `yaw` degrees and spinning
// at `spin` radians per second, with the finger held.
struct KnockCase {
    const char* name;
    float yaw;
    float spin;
    bool runningAlongAWall;  // else standing still until the finger goes down
};
void PrintTo(const KnockCase& c, std::ostream* os) {
    *os << c.name;
}

class KnockedRunnerTest : public InputControllerTest,
                          public ::testing::WithParamInterface<KnockCase> {
  protected:
    // Folds the angle from 0..360 into -180..180, so that 350 becomes -10 and its absolute value
    // is the deviation from straight ahead.
    float Yaw() {
        float y = player().transform().eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
};

TEST_P(KnockedRunnerTest, TurnsBackToStraightAheadWithTheFingerHeld) {
    const KnockCase& c = GetParam();
    manager().StartGame();
    Rigidbody& body = BodyOf(player());
    if (c.runningAlongAWall) {
        // The box is 2 wide around x = -1.55, so its right face lies at -0.55. It reaches from z =
        // -10 to 90.
        StaticBox("Wall", {-1.55f, 1, 40}, {2, 2, 100});  // its face touches the runner's left
        Touch(0, kWidth / 2, TouchPhase::Began);
        Seconds(2);
        ASSERT_EQ(MovementOf(player()).state, CharacterMovement::MovementState::Normal);
    }
    body.SetRotation(math::AngleAxis(c.yaw, math::kUp));
    body.SetAngularVelocity({0, c.spin, 0});
    if (!c.runningAlongAWall) {
        // In the standing case the runner spins freely for five steps before the finger goes down,
        // so the turn back starts from a moving body.
        Steps(5);
        Touch(0, kWidth / 2, TouchPhase::Began);
    }
    const float lane = body.position().x;
    Seconds(1.5f);
    EXPECT_LT(std::abs(Yaw()), 10) << "the turn back is not undone by the spin of the knock";
    EXPECT_NEAR(body.position().x, lane, 0.5f) << "keeps to the lane it was steered to";
    float z = body.position().z;
    Seconds(0.5f);
    // Half a second at full forwardSpeed would cover 0.5 of it, so 0.4 asks for four fifths of
    // full speed.
    EXPECT_GT(body.position().z - z, 0.4f * MovementOf(player()).settings.forwardSpeed)
        << "runs on along the course";
}

// Both spins lead away from straight ahead. 230 degrees is -130, which -3 drives on towards -180,
// and 52 is driven up by 3.
INSTANTIATE_TEST_SUITE_P(Knocks, KnockedRunnerTest,
                         ::testing::Values(KnockCase{"BackwardsAlongAWall", 230, -3, true},
                                           KnockCase{"StandingAskew", 52, 3, false}),
                         testing::CaseName());

}  // namespace
}  // namespace kivo
