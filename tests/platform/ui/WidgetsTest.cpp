/*
 * Runs the slider, the input field and the paged scroll view through their code interface and
 * through simulated input. Each fixture builds one widget and connects listeners that append to
 * vectors, so the tests can check how often an event fired and in which order as well as its last
 * value. The slider tests call the event system directly, while the other two fixtures also
 * install an input step and run engine frames, since typing and dragging are spread over several
 * of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kivo::ui {
namespace {

class SliderTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject& o = Element(*canvasObject, "slider", {100, 100}, {200, 20});
        o.AddComponent<Image>();  // the track
        slider = &o.AddComponent<Slider>();
        GameObject& fill = CreateUiObject(o, "fill");
        // With no extra size the fill's rectangle is exactly the span of its anchors, which the
        // slider moves.
        RectOf(fill).sizeDelta = {0, 0};
        fill.AddComponent<Image>();
        slider->fillRect = &RectOf(fill);
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreClampedAndChangesReported) {
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    struct Case {
        float set;
        bool whole;
        float expected;
    };
    const std::vector<Case> cases = {
        {5, false, 5},         {12, false, 10}, {-3, false, 0},
        {2.25f, false, 2.25f}, {2.6f, true, 3}, {7.4f, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
    }
    // Six cases give seven changes: turning whole numbers on while the value is 2.25 rounds it to
    // 2 and reports that, before SetValue(2.6) gives 3. Setting the range reported nothing, as the
    // value stayed at 0.
    EXPECT_EQ(changes, (std::vector<float>{5, 10, 0, 2.25f, 2, 3, 7}));
    changes.clear();
    slider->SetValue(7);  // no change, no event
    // Moves the value below the later minimum without an event, so the next entry can only come
    // from the narrowed range.
    slider->SetValueWithoutNotify(1);
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(slider->value(), 1);
    // Narrowing the range moves the value into it and says so.
    slider->SetMinValue(4);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_EQ(changes, std::vector<float>{4});
    // The value now sits at the lower end: (4 - 4) / (10 - 4) = 0.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

TEST_F(SliderTest, FillFollowsTheValueAndThePointerSetsIt) {
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    // A quarter of the 200-wide track, starting at its left edge, x 100.
    EXPECT_EQ(slider->fillRect->screenRect(), (Rect{100, 100, 50, 20}));
    // (250 - 100) / 200 = 0.75.
    events->PointerDown(0, {250, 110});  // three quarters along
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // The track ends at x 300, yet the slider keeps following the pointer that pressed it and
    // clamps to the maximum.
    events->PointerMove(0, {400, 110});  // dragged past the end
    EXPECT_FLOAT_EQ(slider->value(), 1);
    events->PointerUp(0, {400, 110});
    slider->interactable = false;
    // A press at the left edge would set 0 if the slider still took input.
    events->PointerDown(0, {100, 110});
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1}));
}

class InputFieldTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        engine.onInput = [] { input::BeginFrame(); };
        GameObject& o = Element(*canvasObject, "name", {100, 100}, {400, 60});
        o.AddComponent<Image>();
        field = &o.AddComponent<InputField>();
        label = &CreateUiObject(o, "text").AddComponent<Text>();
        placeholder = &CreateUiObject(o, "placeholder").AddComponent<Text>();
        placeholder->text = "Enter name...";
        field->textComponent = label;
        field->placeholder = placeholder;
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        field->onValueChanged.AddListener([this](const std::string& s) { values.push_back(s); });
        // The listeners are already connected, so the starting text is set silently and both lists
        // begin empty.
        field->SetTextWithoutNotify("Player");
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> ended;
    std::vector<std::string> values;
};

TEST_F(InputFieldTest, TypingThenReturnEndsTheEdit) {
    EXPECT_EQ(label->text, "Player");
    EXPECT_FALSE(placeholder->enabled());
    events->Tap({200, 130});
    EXPECT_TRUE(field->isFocused());
    // One Backspace per frame for each of the six letters in "Player".
    for (int i = 0; i < 6; ++i) {
        input::PressKey(Key::Backspace);
        engine.RunFrames(1);
    }
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());
    input::InjectText("Bé");
    engine.RunFrames(1);
    // The line break in typed text is neither kept nor taken as the end of the edit: the one
    // Backspace after it removes the "a", and `ended` is still empty.
    input::InjectText("a\n");
    engine.RunFrames(1);
    input::PressKey(Key::Backspace);
    engine.RunFrames(1);
    // The é is two bytes in UTF-8, and both must survive the edit.
    EXPECT_EQ(field->text(), "B\xC3\xA9");
    EXPECT_TRUE(ended.empty());
    input::PressKey(Key::Return);
    engine.RunFrames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"B\xC3\xA9"});
    EXPECT_EQ(label->text, "B\xC3\xA9");
    EXPECT_EQ(values.back(), "B\xC3\xA9");
}

TEST_F(InputFieldTest, TappingElsewhereEndsTheEditAndEscapeRestores) {
    events->Tap({200, 130});
    input::InjectText("2");
    engine.RunFrames(1);
    // An empty spot far from the field; losing the focus commits the text just as Return does.
    events->Tap({900, 1900});
    EXPECT_EQ(ended, std::vector<std::string>{"Player2"});

    events->Tap({200, 130});
    input::InjectText("xyz");
    engine.RunFrames(1);
    // Escape goes back to the text the edit began with, "Player2", and not to the first "Player".
    input::PressKey(Key::Escape);
    engine.RunFrames(1);
    EXPECT_EQ(ended.back(), "Player2");
    EXPECT_EQ(field->text(), "Player2");
}

TEST_F(InputFieldTest, EnterTextAndTheCharacterLimit) {
    field->characterLimit = 4;
    EXPECT_TRUE(EnterText(*field, "Cucumber"));
    // The new text replaces "Player" and is cut to the limit of four before it is reported.
    EXPECT_EQ(ended, std::vector<std::string>{"Cucu"});
    EXPECT_TRUE(EnterText(*field, ""));
    EXPECT_EQ(ended.back(), "");
    field->interactable = false;
    // A field that takes no input refuses the text and reports no end of edit, so the count stays
    // at two.
    EXPECT_FALSE(EnterText(*field, "Nope"));
    EXPECT_EQ(ended.size(), 2u);
}

class PagedScrollViewTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        engine.onInput = [] { input::BeginFrame(); };
        GameObject& view = Element(*canvasObject, "pages", {0, 500}, {1000, 800});
        snap = &view.AddComponent<PagedScrollView>();
        view.AddComponent<Image>();  // catches drags between buttons
        GameObject& content = CreateUiObject(view, "content");
        snap->content = &RectOf(content);
        for (int i = 0; i < 4; ++i) {
            GameObject& page = CreateUiObject(content, "page" + std::to_string(i));
            // On the current page the button covers x 400 to 600 and y 800 to 1000 of the screen,
            // right under the path that Drag takes at y 900.
            GameObject& b = Element(page, "button", {400, 300}, {200, 200});
            b.AddComponent<Image>();
            b.AddComponent<Button>().onClick.AddListener([this, i] { pressed.push_back(i); });
        }
        snap->onPageChanged.AddListener([this](int p) { pages.push_back(p); });
        // Lets the view lay out its pages before a test reads positions or touches them.
        engine.RunFrames(1);
    }
    // A finger dragged from x0 to x1 over `frames` frames at y 900, then lifted.
    void Drag(float x0, float x1, int frames) {
        input::InjectTouch(0, {x0, 900}, TouchPhase::Began);
        engine.RunFrames(1);
        for (int i = 1; i <= frames; ++i) {
            // The steps are even and the last one lands on x1, so the number of frames alone sets
            // the speed of a given distance.
            input::InjectTouch(0, {x0 + (x1 - x0) * i / frames, 900}, TouchPhase::Moved);
            engine.RunFrames(1);
        }
        input::InjectTouch(0, {x1, 900}, TouchPhase::Ended);
        engine.RunFrames(1);
    }
    // Long enough for a snap to finish, as the test below confirms with isMoving.
    void Settle() { engine.RunFrames(120); }

    PagedScrollView* snap = nullptr;
    std::vector<int> pages;
    std::vector<int> pressed;
};

TEST_F(PagedScrollViewTest, LaysOutPagesAndGoesToThem) {
    EXPECT_EQ(snap->pageCount(), 4);
    EXPECT_EQ(snap->currentPage(), 0);
    snap->GoToPage(2);
    // The page number changes at once, while the view is still on its way there.
    EXPECT_EQ(snap->currentPage(), 2);
    EXPECT_EQ(pages, std::vector<int>{2});
    EXPECT_TRUE(snap->isMoving());
    Settle();
    EXPECT_FALSE(snap->isMoving());
    // Pages are as wide as the view, 1000, so page 2 starts at 2000.
    EXPECT_FLOAT_EQ(snap->scrollPosition(), 2000);
    // Page 2's button is on the screen, the others are not.
    events->Tap({500, 900});
    EXPECT_EQ(pressed, std::vector<int>{2});
    // The index is clamped to the last page, 3, and `false` jumps there without an animation.
    snap->GoToPage(9, false);
    EXPECT_EQ(snap->currentPage(), 3);
    EXPECT_FLOAT_EQ(snap->scrollPosition(), 3000);
    // Going to the page already shown reports nothing, so 3 appears once in the list.
    snap->GoToPage(3);
    EXPECT_EQ(pages, (std::vector<int>{2, 3}));
}

struct DragCase {
    const char* name;
    float from, to;
    int frames;
    int expectedPage;
};

// The cases share one view, and each starts on the page where the last one ended: 0 to 1, stay on
// 1, 1 to 2, then back to 1. The second and third move the same 150 pixels, but over 30 frames
// that springs back and over 2 it turns the page, so speed counts as well as distance.
TEST_F(PagedScrollViewTest, ReleaseSnapsToAPage) {
    const std::vector<DragCase> cases = {
        {"more than half a page left", 800, 200, 30, 1},
        {"a short slow drag springs back", 600, 450, 30, 1},
        {"a quick short swipe turns the page", 600, 450, 2, 2},
        {"a quick swipe right goes back", 400, 600, 2, 1},
        {"past the last page stays on it", 900, 100, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "past the last page stays on it") {
            // Jumps to the last page first, so the swipe has nowhere further to go.
            snap->GoToPage(3, false);
            engine.RunFrames(1);
            Drag(c.from, c.to, c.frames);
            Settle();
            EXPECT_EQ(snap->currentPage(), 3);
            EXPECT_FLOAT_EQ(snap->scrollPosition(), 3000);
            continue;
        }
        Drag(c.from, c.to, c.frames);
        Settle();
        EXPECT_EQ(snap->currentPage(), c.expectedPage);
        EXPECT_FLOAT_EQ(snap->scrollPosition(), c.expectedPage * 1000.0f);
    }
    // Neither the spring back nor the swipe past the end is reported; the 3 comes from the jump.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 3}));
    // Dragging across a button does not press it.
    EXPECT_TRUE(pressed.empty());
}

TEST_F(PagedScrollViewTest, ATapOnAPageButtonStillClicks) {
    // A slip of 5 pixels is too small to count as a drag, so the press on page 0's button still
    // ends in a click.
    Drag(500, 505, 1);
    EXPECT_EQ(pressed, std::vector<int>{0});
    EXPECT_TRUE(pages.empty());
}

}  // namespace
}  // namespace kivo::ui
