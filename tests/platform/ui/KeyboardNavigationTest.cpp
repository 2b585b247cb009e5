/*
 * Drives keys and a gamepad button through engine frames and checks which buttons take the focus
 * and which ones fire. Labelled builds a button whose click appends its name to `pressed`, so that
 * list records the submits in order, while the event system's focusedButton shows where navigation
 * went. Press sends a key and runs the frame that handles it, so results can be checked right
 * after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace kivo::ui {
namespace {

// The keyboard's and pads' way to the buttons: navigation moves the focus,
// submit presses the focused button or the screen's default one.
class KeyboardNavigationTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        engine.onInput = [] { input::BeginFrame(); };
    }
    // The listener holds its own copy of the name, as the argument may be a temporary that is gone
    // by the time of the click.
    Button& Labelled(const std::string& name, Vector2 min, bool isDefault = false) {
        Image& image = ImageAt(*canvasObject, name, min, {200, 100});
        Button& b = image.gameObject().AddComponent<Button>();
        b.isDefault = isDefault;
        b.onClick.AddListener([this, name] { pressed.push_back(name); });
        return b;
    }
    void Press(Key key) {
        input::PressKey(key);
        engine.RunFrames(1);
    }
    std::vector<std::string> pressed;
};

TEST_F(KeyboardNavigationTest, SubmitPressesTheDefaultButtonAndThePadsAToo) {
    // "store" lies higher on the screen (y runs upwards), so it would come first by position;
    // submit still has to choose "play", the default.
    Labelled("store", {100, 300});
    Labelled("play", {100, 100}, true);
    Press(Key::Return);
    Press(Key::Space);
    Press(Key::KeypadEnter);
    input::InjectGamepadButton(0, GamepadButton::A, true);
    engine.RunFrames(2);  // held: one press
    input::InjectGamepadButton(0, GamepadButton::A, false);
    engine.RunFrames(1);
    // One entry each for Return, Space, KeypadEnter and the pad's A.
    EXPECT_EQ(pressed, (std::vector<std::string>{"play", "play", "play", "play"}));
}

TEST_F(KeyboardNavigationTest, TheFocusMovesTopToBottomLeftToRightAndWraps) {
    Button& play = Labelled("play", {100, 100}, true);
    Labelled("right", {600, 600});
    Labelled("left", {100, 600});
    Labelled("top", {300, 1500});
    Press(Key::DownArrow);  // from nothing: the default button
    EXPECT_EQ(events->focusedButton(), &play);
    EXPECT_EQ(play.currentState(), SelectionState::Focused);
    std::vector<std::string> order;
    // Down and Tab both step forward: from "play" at the bottom the focus wraps to "top" (y 1500),
    // then takes the row at y 600 by x, "left" before "right", and ends on "play" again.
    for (int i = 0; i < 4; ++i) {
        Press(i % 2 ? Key::Tab : Key::DownArrow);
        order.push_back(events->focusedButton()->gameObject().name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"top", "left", "right", "play"}));
    EXPECT_EQ(play.currentState(), SelectionState::Focused);
    Press(Key::UpArrow);
    EXPECT_EQ(events->focusedButton()->gameObject().name, "right");
    EXPECT_EQ(play.currentState(), SelectionState::Normal);
    // The focused button wins over the default one, so "right" fires and not "play".
    Press(Key::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"right"});
}

// A button drawn by a face of its own: the face stands out while focused.
TEST_F(KeyboardNavigationTest, AFocusedButtonsFaceIsTintedAndRaised) {
    GameObject& object = Element(*canvasObject, "play", {100, 100}, {200, 100});
    Image& face = ImageAt(object, "Face", {0, 0}, {200, 100});
    Button& play = object.AddComponent<Button>();
    // The object has no image of its own; tint and scale go to the target graphic, and the
    // object's own scale stays 1.
    play.targetGraphic = &face;
    play.isDefault = true;
    Press(Key::DownArrow);
    ASSERT_EQ(events->focusedButton(), &play);
    EXPECT_EQ(face.stateTint(), play.colors.focusedColor);
    EXPECT_FLOAT_EQ(face.transform().localScale().x, Selectable::kFocusedScale);
    // Clearing the focus takes effect at once: no frame runs before the checks.
    events->SetFocusedButton(nullptr);
    EXPECT_EQ(face.stateTint(), play.colors.normalColor);
    EXPECT_FLOAT_EQ(face.transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1);
}

TEST_F(KeyboardNavigationTest, HiddenCoveredAndDisabledButtonsAreSkippedAndNeverPressed) {
    Button& play = Labelled("play", {100, 100}, true);
    Button& settings = Labelled("settings", {100, 400});
    Button& store = Labelled("store", {100, 700});
    Press(Key::DownArrow);
    // Up from "play" (y 100) goes to the next button above it, "settings" (y 400).
    Press(Key::UpArrow);
    ASSERT_EQ(events->focusedButton(), &settings);
    // A popup over the focused button: submit goes to what is on top.
    Image& popup = ImageAt(*canvasObject, "popup", {0, 350}, {1000, 200});
    // The popup spans y 350 to 550 and hides "settings" (400 to 500) but not "play" (100 to 200),
    // so submit falls back to the default button.
    Press(Key::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"play"});
    popup.gameObject().SetActive(false);
    store.interactable = false;
    play.gameObject().SetActive(false);
    // "store" is not interactable and "play" is inactive, which leaves one button to navigate to.
    EXPECT_EQ(events->NavigableButtons(), std::vector<Button*>{&settings});
    // No default button shown and nothing focused: submit presses nothing.
    events->SetFocusedButton(nullptr);
    Press(Key::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"play"});
}

TEST_F(KeyboardNavigationTest, AFieldBeingEditedKeepsTheKeys) {
    Labelled("play", {100, 100}, true);
    Image& box = ImageAt(*canvasObject, "name", {100, 800}, {600, 100});
    InputField& field = box.gameObject().AddComponent<InputField>();
    events->Tap({300, 850});
    ASSERT_TRUE(field.isFocused());
    // A typed space arrives both as text and as a key. The key alone would submit "play", and Down
    // would focus it, if the field did not hold the keys.
    input::InjectText(" ");
    Press(Key::Space);
    Press(Key::DownArrow);
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(events->focusedButton(), nullptr);
}

}  // namespace
}  // namespace kivo::ui
