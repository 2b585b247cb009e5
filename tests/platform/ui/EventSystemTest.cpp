/*
 * Drives the event system with taps, pointer calls and injected touches, and checks which object
 * they reach and how a button's state, tint and clicks follow. Buttons made by the fixture append
 * their name to a shared list, so its content and order show which clicks got through. Direct
 * calls on the event system show their effect at once, while injected touches need a frame to run
 * before the result is read.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/base/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace kivo::ui {
namespace {

class EventSystemTest : public test::UiTest {
  protected:
    Button& ButtonAt(GameObject& parent, const std::string& name, Vector2 min, Vector2 size) {
        Image& image = ImageAt(parent, name, min, size);
        Button& b = image.gameObject().AddComponent<Button>();
        // The name is captured by value because the parameter is gone by the time a click arrives.
        // This listener is the button's first, ahead of any that a test adds.
        b.onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, TheFrontButtonTakesTheClick) {
    ButtonAt(*canvasObject, "back", {0, 0}, {400, 400});
    // Arguments are the corner and the size, so "back" covers 0 to 400 on both axes and "front"
    // 200 to 600; they overlap from 200 to 400.
    ButtonAt(*canvasObject, "front", {200, 200}, {400, 400});
    events->Tap({300, 300});  // both cover it; "front" is drawn later
    events->Tap({100, 100});  // only "back"
    events->Tap({500, 500});  // only "front"
    events->Tap({900, 900});  // nothing
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back", "front"}));
}

TEST_F(EventSystemTest, WhatBlocksAPointerAndWhatDoesNot) {
    Button& button = ButtonAt(*canvasObject, "button", {0, 0}, {400, 400});
    Image& overlay = ImageAt(*canvasObject, "overlay", {0, 0}, {400, 400});

    // A raycast-target image without a handler on top swallows the tap.
    events->Tap({100, 100});
    EXPECT_TRUE(clicks.empty());
    // The hit is the overlay itself, not the button: the frontmost target is settled first, and
    // having no click handler does not make it transparent.
    EXPECT_EQ(events->Raycast({100, 100}), &overlay.gameObject());

    // An image that is no raycast target lets it through.
    overlay.raycastTarget = false;
    events->Tap({100, 100});
    EXPECT_EQ(clicks.size(), 1u);

    // So does one in a group that does not block raycasts, or a hidden one.
    overlay.raycastTarget = true;
    auto& group = overlay.gameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    events->Tap({100, 100});
    EXPECT_EQ(clicks.size(), 2u);
    // Blocking is switched on again so that the next tap can get through only because the overlay
    // is inactive.
    group.blocksRaycasts = true;
    overlay.gameObject().SetActive(false);
    events->Tap({100, 100});
    EXPECT_EQ(clicks.size(), 3u);

    // A disabled button still blocks but does not click; likewise in a
    // non-interactable group.
    button.interactable = false;
    events->Tap({100, 100});
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_EQ(events->Raycast({100, 100}), &button.gameObject());
    button.interactable = true;
    // This group sits on the canvas object, an ancestor of the button, so the test also covers a
    // setting that reaches down to children.
    auto& buttonGroup = canvasObject->AddComponent<CanvasGroup>();
    buttonGroup.interactable = false;
    events->Tap({100, 100});
    EXPECT_EQ(clicks.size(), 3u);
    // Click goes straight to the button without a position, yet it has to respect the group as a
    // tap does. Its result tells whether the press went through.
    EXPECT_FALSE(Click(button));
    buttonGroup.interactable = true;
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(EventSystemTest, ALabelOnAButtonPassesTheClickToIt) {
    Button& button = ButtonAt(*canvasObject, "button", {100, 100}, {300, 100});
    auto& label = CreateUiObject(button.gameObject(), "label").AddComponent<Text>();
    // The stretched label covers the whole button, 100 to 400 by 100 to 200, so the tap in its
    // middle hits the label first. The label has no click handler, and the click goes up to its
    // parent.
    RectOf(label).Stretch();
    label.text = "Play";
    events->Tap({250, 150});
    EXPECT_EQ(events->Raycast({250, 150}), &label.gameObject());
    EXPECT_EQ(clicks, std::vector<std::string>{"button"});
}

TEST_F(EventSystemTest, HigherSortOrderCanvasIsOnTop) {
    auto& topObject = scene.CreateGameObject("TopCanvas");
    auto& top = topObject.AddComponent<Canvas>();
    top.sortingOrder = 5;
    ButtonAt(topObject, "popup", {0, 0}, {500, 500});
    ButtonAt(*canvasObject, "under", {0, 0}, {500, 500});  // created later, lower order
    events->Tap({10, 10});
    // A new order on a live canvas has to count at the very next tap, with no frame run in
    // between.
    top.sortingOrder = -1;
    events->Tap({10, 10});
    EXPECT_EQ(clicks, (std::vector<std::string>{"popup", "under"}));
}

TEST_F(EventSystemTest, ReleasingAwayFromTheButtonDoesNotClick) {
    Button& button = ButtonAt(*canvasObject, "button", {0, 0}, {200, 200});
    events->PointerDown(0, {100, 100});
    EXPECT_EQ(button.currentState(), SelectionState::Pressed);
    events->PointerMove(0, {500, 500});
    // The pointer is still down here, but the button shows as pressed only while the pointer is
    // over it.
    EXPECT_EQ(button.currentState(), SelectionState::Normal);
    events->PointerUp(0, {500, 500});
    EXPECT_TRUE(clicks.empty());
    // Out and back in before the release still clicks.
    events->PointerDown(0, {100, 100});
    events->PointerMove(0, {500, 500});
    events->PointerMove(0, {150, 150});
    events->PointerUp(0, {150, 150});
    EXPECT_EQ(clicks.size(), 1u);
    // A cancelled pointer never clicks.
    events->PointerDown(1, {100, 100});
    events->PointerCancel(1);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventSystemTest, ButtonTintsItsImageByState) {
    Button& button = ButtonAt(*canvasObject, "button", {0, 0}, {200, 200});
    button.colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button.colors.highlightedColor = Color(0.9f, 0.9f, 0.9f, 1);
    auto* image = button.GetComponent<Image>();
    // Pointer -1 only hovers while pointer 0 presses, so the two ids keep hover and press apart.
    events->Hover(-1, {50, 50});
    EXPECT_EQ(button.currentState(), SelectionState::Highlighted);
    EXPECT_EQ(image->stateTint(), button.colors.highlightedColor);
    events->PointerDown(0, {50, 50});
    EXPECT_EQ(image->stateTint(), button.colors.pressedColor);
    events->PointerUp(0, {50, 50});
    // The release falls back to highlighted, not normal, because pointer -1 still hovers at (50,
    // 50). Once that one moves away too, the tint returns to normal.
    EXPECT_EQ(image->stateTint(), button.colors.highlightedColor);
    events->Hover(-1, {900, 900});
    EXPECT_EQ(image->stateTint(), button.colors.normalColor);
    // Setting the field raises no pointer event, so the state is read only after a frame.
    button.interactable = false;
    engine.RunFrames(1);
    EXPECT_EQ(button.currentState(), SelectionState::Disabled);
    // A change the button hears of no event shows at the next drawn frame.
    EXPECT_EQ(image->stateTint(), button.colors.normalColor) << "headless";
    // In a scene that is not drawn, the state is already Disabled while the image keeps its old
    // tint. Turning drawing on lets the next frame bring the tint into line.
    engine.scene().SetDrawn(true);
    engine.RunFrames(1);
    EXPECT_EQ(image->stateTint(), button.colors.disabledColor);
}

TEST_F(EventSystemTest, InjectedTouchesPressButtonsAndAnswerPointerOverUi) {
    // With this hook the engine's own frame advances the input, so each touch is injected before
    // the RunFrames call that is to deliver it.
    engine.onInput = [] { input::BeginFrame(); };
    ButtonAt(*canvasObject, "play", {100, 100}, {200, 200});
    input::InjectTouch(4, {150, 150}, TouchPhase::Began);
    engine.RunFrames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject(4));
    // The answer is kept per finger: 5 never touched down, so it is over nothing even while 4 is
    // on the button.
    EXPECT_FALSE(events->IsPointerOverGameObject(5));
    // A small move within the button keeps the press alive, and the click waits for the Ended
    // phase.
    input::InjectTouch(4, {160, 150}, TouchPhase::Moved);
    engine.RunFrames(1);
    EXPECT_TRUE(clicks.empty());
    input::InjectTouch(4, {160, 150}, TouchPhase::Ended);
    engine.RunFrames(1);
    EXPECT_EQ(clicks, std::vector<std::string>{"play"});

    // A finger on the course (no interface under it) is not over the UI.
    input::InjectTouch(0, {700, 1500}, TouchPhase::Began);
    engine.RunFrames(1);
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
    // Being over the UI follows the finger's present position, not the place where the touch
    // began.
    input::InjectTouch(0, {200, 200}, TouchPhase::Moved);
    engine.RunFrames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    // A touch that began off the button and ends on it is no click.
    input::InjectTouch(0, {200, 200}, TouchPhase::Ended);
    engine.RunFrames(1);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventSystemTest, MasksClipHits) {
    GameObject& viewport = Element(*canvasObject, "viewport", {0, 0}, {300, 300});
    viewport.AddComponent<RectMask>();
    ButtonAt(viewport, "inside", {0, 0}, {100, 100});
    // This button spans 400 to 500 in x, beyond the viewport's edge at 300. The tap at (450, 50)
    // lies inside its own rectangle, so only the mask can reject it.
    ButtonAt(viewport, "outside", {400, 0}, {100, 100});
    events->Tap({50, 50});
    events->Tap({450, 50});
    EXPECT_EQ(clicks, std::vector<std::string>{"inside"});
}

TEST_F(EventSystemTest, TriggerSeesDownAndUpBesideTheButton) {
    Button& button = ButtonAt(*canvasObject, "start", {0, 0}, {200, 200});
    auto& trigger = button.gameObject().AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger.onPointerDown.AddListener([&](const PointerEventData&) { seen.push_back("down"); });
    trigger.onPointerExit.AddListener([&](const PointerEventData&) { seen.push_back("exit"); });
    events->PointerDown(0, {10, 10});
    // The button ends at 200, so this move leaves it with the pointer still down, and the exit has
    // to follow the down.
    events->PointerMove(0, {600, 600});
    events->PointerUp(0, {600, 600});
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "exit"}));
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedWithItsObject) {
    // The capture has to exist before the tap for the error to land in it.
    LogCapture logs;
    Button& button = ButtonAt(*canvasObject, "broken", {0, 0}, {200, 200});
    button.onClick.AddListener([] { throw std::runtime_error("no ads"); });
    events->Tap({10, 10});
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "broken"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "no ads"));
    // The recording listener from ButtonAt was added before the throwing one, and its click has to
    // count despite the exception.
    EXPECT_EQ(clicks.size(), 1u);
    // The event system still works.
    events->Tap({10, 10});
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(EventSystemTest, ClickOnlyPressesWhatThePlayerCouldPress) {
    Button& button = ButtonAt(*canvasObject, "b", {0, 0}, {10, 10});
    EXPECT_TRUE(Click(button));
    button.gameObject().SetActive(false);
    EXPECT_FALSE(Click(button));
    // The object is made active again so that the next refusal can come only from the disabled
    // component.
    button.gameObject().SetActive(true);
    button.SetEnabled(false);
    EXPECT_FALSE(Click(button));
    // Only the first call added a click; the two refused ones must leave the list alone.
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
}  // namespace kivo::ui
