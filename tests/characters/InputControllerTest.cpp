#include "characters/InputController.h"

#include <gtest/gtest.h>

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
    void SetUp() override {
        RunnerSceneTest::SetUp();
        LaunchOnTable();
        controller = player().GetComponent<InputController>();
        GameObject& canvasObject = scene().CreateGameObject("TestCanvas");
        canvasObject.AddComponent<ui::Canvas>();
        ui::RectOf(canvasObject);
        panel = &ui::CreateUiObject(canvasObject, "Panel");
        ui::RectTransform& r = ui::RectOf(*panel);
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        panel->AddComponent<ui::Image>();
        panel->SetActive(false);
        events = &scene().CreateGameObject("TestEvents").AddComponent<ui::EventSystem>();
        controller->eventSystem = events;
        engine().RunFrames(1);
    }
    void Touch(int finger, float x, TouchPhase phase, float y = kMiddle) {
        input::InjectTouch(finger, {x, y}, phase);
        engine().RunFrames(1);
    }
    const InputData& Sent() { return MovementOf(player()).currentInput; }

    InputController* controller = nullptr;
    GameObject* panel = nullptr;
    ui::EventSystem* events = nullptr;
};

struct EdgeCase {
    const char* name;
    float x;
    float input;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class FingerMappingTest : public InputControllerTest,
                          public ::testing::WithParamInterface<EdgeCase> {};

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
    EXPECT_EQ(controller->_controlFingerId, -1);
    Steps(1);
    EXPECT_EQ(MovementOf(player()).state, CharacterMovement::MovementState::SpeedDown);
}

TEST_F(InputControllerTest, DraggingSteersTheRunner) {
    manager().StartGame();
    Touch(0, kWidth / 2, TouchPhase::Began);
    Touch(0, kWidth * 0.75f, TouchPhase::Moved);
    EXPECT_NEAR(MovementOf(player()).LateralTarget(),
                0.5f * MovementOf(player()).settings.maxPositionOffset, 1e-3f);
    Seconds(2);
    EXPECT_GT(player().transform().position().x, 2);
}

TEST_F(InputControllerTest, ASecondFingerIsIgnored) {
    manager().StartGame();
    Touch(0, 100, TouchPhase::Began);
    Touch(1, 600, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Sent().normalizedInput.x, (100 / kWidth - 0.5f) * 2);
    Touch(1, 600, TouchPhase::Ended);
    EXPECT_TRUE(Sent().isPressed);
    EXPECT_EQ(controller->_controlFingerId, 0);
}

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
    camera.GetComponent<LookAtTarget>()->SetEnabled(false);
    camera.transform().SetRotation(math::Euler(-60, 0, 0));  // at the sky
    Touch(0, kWidth / 2, TouchPhase::Began);
    EXPECT_FALSE(Sent().isPressed);
    EXPECT_EQ(controller->_controlFingerId, 0);
}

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

}  // namespace
}  // namespace kivo
