/*
 * Checks the store's views on their own, with hand-made data and no store controller behind them.
 * Each test lays out the elements a view needs on a test canvas, connects them to its public
 * fields and calls the view's update or setup method, then reads texts, colours, positions and
 * active flags. The character view passes its progress on to a sliding mask, and the page view
 * hands its data to its cells by position.
 */
#include <gtest/gtest.h>

#include "../platform/ui/UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "store/CharacterView.h"
#include "store/SlidableMask.h"
#include "store/StoreButtonView.h"
#include "store/StoreItemView.h"
#include "store/StoreItemsGroupView.h"

namespace kivo::testing {
namespace {

using C = CharacterType;
using S = StoreItemViewState;

class StoreViewsTest : public ui::test::UiTest {
  protected:
    // A 400-tall window over a picture of the same size, at (300, 1000).
    CharacterView& BuildCharacterView() {
        // The scope keeps the components from waking until the references are set. The picture is
        // a child of the window and would move along with it; `revealed` tells the mask which
        // rectangle has to keep its place.
        Scene::ConstructionScope scope(scene);
        GameObject& root = Element(*canvasObject, "CharacterView", {300, 1000}, {400, 400});
        CharacterView& view = root.AddComponent<CharacterView>();
        GameObject& window = Element(root, "Mask", {0, 0}, {400, 400});
        window.AddComponent<ui::RectMask>();
        GameObject& picture = Element(window, "Picture", {0, 0}, {400, 400});
        view.characterImage = &picture.AddComponent<ui::Image>();
        GameObject& label = Element(root, "Percent", {0, 0}, {400, 80});
        view.currentProgressView = &label.AddComponent<ui::Text>();
        mask = &window.AddComponent<SlidableMask>();
        mask->revealed = &ui::RectOf(picture);
        view.slidableMask = mask;
        return view;
    }

    SlidableMask* mask = nullptr;
};

TEST_F(StoreViewsTest, CharacterViewShowsProgressAsRoundedUpPercent) {
    CharacterView& view = BuildCharacterView();
    const ui::Sprite icon = ui::Sprite::Solid("test/egg", 4, 4, 250, 240, 200);
    view.UpdateView(C::Egg, icon, 0.5f);
    EXPECT_EQ(view.GetCharacterType(), C::Egg);
    EXPECT_EQ(view.characterImage->sprite, icon);
    struct Case {
        float progress;
        const char* label;
    };
    // A started percent counts as a whole one: 0.333 is 33.3 and shows 34%, 0.001 shows 1%, and
    // 0.999 already shows 100%. From 1 up the label is empty.
    const Case cases[] = {
        {1, ""},
        {1.5f, ""},
        {0, "0%"},
        {0.001f, "1%"},
        {0.333f, "34%"},
        {0.5f, "50%"},
        {1.0f - 4.0f / 5, "20%"},
        {0.07f, "7%"},
        {0.999f, "100%"},
    };
    for (const Case& c : cases) {
        // 0.07f is slightly more than 0.07. Times 100 in float it rounds to exactly 7, while a
        // product in double would stay just above 7 and be rounded up to 8%.
        view.UpdateProgress(c.progress);
        EXPECT_EQ(view.currentProgressView->text, c.label) << c.progress;
    }
}

TEST_F(StoreViewsTest, MaskSlidesUpOverAPictureThatStaysStill) {
    CharacterView& view = BuildCharacterView();
    // The frame lets the mask take its two end positions before they are read: where it was laid
    // out, and one window height, 400, below that.
    engine.RunFrames(1);
    const ui::Rect picture = view.characterImage->rectTransform().screenRect();
    EXPECT_EQ(mask->farTop(), Vector3(0, 0, 0));
    EXPECT_EQ(mask->farBottom(), Vector3(0, -400, 0));
    struct Case {
        float progress;
        float y;
    };
    const Case cases[] = {{0, -400}, {0.25f, -300}, {1, 0}, {1.5f, 0}, {-1, -400}};
    for (const Case& c : cases) {
        // The window sits at y = -400 + 400 * progress, with progress held between 0 and 1: 0.25
        // gives -300, 1.5 stays at 0 and -1 at -400. The picture has to move the opposite way
        // inside it to keep its place on the screen.
        view.UpdateProgress(c.progress);
        EXPECT_FLOAT_EQ(ui::RectOf(*mask).anchoredPosition.y, c.y) << c.progress;
        EXPECT_EQ(view.characterImage->rectTransform().screenRect(), picture) << c.progress;
    }
    // Nothing of the picture shows at 0; its lower quarter at 0.25.
    view.UpdateProgress(0);
    std::optional<ui::Rect> clip = ui::ClipRectFor(view.characterImage->gameObject());
    ASSERT_TRUE(clip);
    EXPECT_LE(clip->Intersect(picture).height, 0.5f);
    view.UpdateProgress(0.25f);
    clip = ui::ClipRectFor(view.characterImage->gameObject());
    // The window is now 300 lower than the picture, so 400 - 300 = 100 of their heights still
    // overlap, starting at the picture's lower edge.
    EXPECT_NEAR(clip->Intersect(picture).height, 100, 0.5f);
    EXPECT_NEAR(clip->Intersect(picture).y, picture.y, 0.5f);
}

TEST_F(StoreViewsTest, MaskFollowsItsDebugSlider) {
    GameObject* window = nullptr;
    ui::Slider* slider = nullptr;
    {
        Scene::ConstructionScope scope(scene);
        window = &Element(*canvasObject, "Mask", {0, 0}, {200, 200});
        GameObject& sliderObject = Element(*canvasObject, "Slider", {0, 300}, {200, 20});
        slider = &sliderObject.AddComponent<ui::Slider>();
        SlidableMask& debugMask = window->AddComponent<SlidableMask>();
        debugMask.slider = slider;
        debugMask.debugModeEnabled = true;
    }
    // Set before the mask has had a frame, so the mask must read the slider's value when it
    // starts: half of the 200-tall window gives -100. The later change to 1 is applied without a
    // frame.
    slider->SetValue(0.5f);
    engine.RunFrames(1);
    // Applied before the first frame, then each change.
    EXPECT_FLOAT_EQ(ui::RectOf(*window).anchoredPosition.y, -100);
    slider->SetValue(1);
    EXPECT_FLOAT_EQ(ui::RectOf(*window).anchoredPosition.y, 0);
    EXPECT_TRUE(slider->gameObject().activeSelf());
}

TEST_F(StoreViewsTest, StoreButtonShowsTheCounterAndTheMark) {
    GameObject& o = Element(*canvasObject, "StoreButton", {0, 0}, {300, 200});
    StoreButtonView& view = o.AddComponent<StoreButtonView>();
    view.counterLabel = &Element(o, "Counter", {0, 0}, {300, 80}).AddComponent<ui::Text>();
    GameObject& mark = Element(o, "Notification", {0, 0}, {50, 50});
    view.notification = &mark;
    view.Setup(3, 24, false);
    EXPECT_EQ(view.counterLabel->text, "3 / 24");
    EXPECT_FALSE(mark.activeSelf());
    // The second call turns the mark on after the first left it off, so each Setup has to apply
    // the flag it is given.
    view.Setup(17, 24, true);
    EXPECT_EQ(view.counterLabel->text, "17 / 24");
    EXPECT_TRUE(mark.activeSelf());
}

class StoreItemViewTest : public ui::test::UiTest {
  protected:
    void SetUp() override {
        // The page is built on the base fixture's canvas, so the base set-up runs first.
        UiTest::SetUp();
        Scene::ConstructionScope scope(scene);
        GameObject& page = Element(*canvasObject, "Page", {0, 0}, {1000, 400});
        group = &page.AddComponent<StoreItemsGroupView>();
        group->groupName = &Element(page, "Name", {0, 300}, {400, 100}).AddComponent<ui::Text>();
        for (int i = 0; i < 3; ++i) {
            // Cells are 250 wide and 300 apart, so they do not overlap and a click reaches one
            // cell only.
            GameObject& o = Element(page, "Cell" + std::to_string(i),
                                    {static_cast<float>(i) * 300, 0}, {250, 250});
            StoreItemView& cell = o.AddComponent<StoreItemView>();
            cell.frameImage = &o.AddComponent<ui::Image>();
            cell.button = &o.AddComponent<ui::Button>();
            cell.itemImage = &Element(o, "Icon", {0, 0}, {250, 250}).AddComponent<ui::Image>();
            cell.selectedMarkImage =
                &Element(o, "Mark", {0, 0}, {250, 250}).AddComponent<ui::Image>();
            cell.selectedMarkImage->color = Color(1, 0.8f, 0.2f, 1);
            cell.UnlockMarkImage = &Element(o, "Ad", {0, 0}, {50, 50}).AddComponent<ui::Image>();
            cell.progressSlider =
                &Element(o, "Progress", {0, 0}, {250, 20}).AddComponent<ui::Slider>();
            cell.noIconSprite = closedSprite;
            cells.push_back(&cell);
            // Cells and data are paired by position, so this order has to match the list built in
            // Setup, where index 2 is Egg.
            group->StoreItemViewsObjects.push_back(&o);
        }
    }
    // Cells: Banana (open), NONE, Egg with `egg`.
    void Setup(const StoreItemViewData& egg) {
        StoreItemGroupViewData data;
        data.groupColor = Color(0.2f, 0.6f, 0.3f, 1);
        StoreItemViewData banana;
        banana.type = C::Banana;
        banana.icon = bananaSprite;
        banana.state = S::Open;
        banana.Progress = 1;
        // Only Banana gets a callback that records its taps.
        banana.onSelected = [this] { taps.push_back(C::Banana); };
        StoreItemViewData none;
        data.storeItemViewsData = {banana, none, egg};
        group->Setup(data);
    }
    bool Shown(const Ref<ui::Slider>& s) const { return s->gameObject().activeSelf(); }
    bool Shown(const Ref<ui::Image>& i) const { return i->gameObject().activeSelf(); }

    StoreItemsGroupView* group = nullptr;
    std::vector<StoreItemView*> cells;
    std::vector<C> taps;
    const ui::Sprite closedSprite = ui::Sprite::Solid("test/closed", 2, 2, 90, 80, 120);
    const ui::Sprite bananaSprite = ui::Sprite::Solid("test/banana", 2, 2, 250, 220, 60);
    const ui::Sprite eggSprite = ui::Sprite::Solid("test/egg", 2, 2, 250, 240, 220);
};

TEST_F(StoreItemViewTest, CellsShowStateProgressAndClaim) {
    struct Case {
        const char* what;
        S state;
        bool waiting;
        float progress;
        bool iconShown;
        bool sliderShown;
        bool unlockShown;
    };
    const Case cases[] = {
        {"closed", S::Closed, false, 0, false, false, false},
        {"closed in progress", S::Closed, false, 0.4f, false, true, false},
        {"open", S::Open, false, 1, true, false, false},
        {"open, waiting for its claim", S::Open, true, 1, true, false, true},
    };
    // The same cells are set up again for each row, so a row also shows that the one before is
    // undone: the slider visible at 0.4 must be hidden again for the open character.
    for (const Case& c : cases) {
        StoreItemViewData egg;
        egg.type = C::Egg;
        egg.icon = eggSprite;
        egg.state = c.state;
        egg.RequiresUnlockForAds = c.waiting;
        egg.Progress = c.progress;
        Setup(egg);
        StoreItemView& cell = *cells[2];
        EXPECT_EQ(cell.itemImage->sprite, c.iconShown ? eggSprite : closedSprite) << c.what;
        EXPECT_EQ(Shown(cell.progressSlider), c.sliderShown) << c.what;
        EXPECT_FLOAT_EQ(cell.progressSlider->value(), c.progress) << c.what;
        EXPECT_EQ(Shown(cell.UnlockMarkImage), c.unlockShown) << c.what;
        EXPECT_EQ(cell.frameImage->color, Color(0.2f, 0.6f, 0.3f, 1)) << c.what;
        // The cell keeps the character's own icon even while it displays the closed sprite.
        EXPECT_EQ(cell.GetIcon(), eggSprite);
    }
    EXPECT_EQ(group->groupName->color, Color(0.2f, 0.6f, 0.3f, 1));
}

TEST_F(StoreItemViewTest, SelectionMarksOneCellAndHidesItsProgress) {
    StoreItemViewData egg;
    egg.type = C::Egg;
    egg.icon = eggSprite;
    egg.Progress = 0.4f;
    Setup(egg);
    // The mark is hidden through its alpha, not by deactivating it. Selecting raises the alpha
    // from 0 to 1 and leaves the red, green and blue values as they were laid out.
    for (StoreItemView* cell : cells) {
        EXPECT_FLOAT_EQ(cell->selectedMarkImage->alpha(), 0);
    }
    group->Select(2);
    EXPECT_TRUE(cells[2]->isSelected());
    EXPECT_FLOAT_EQ(cells[2]->selectedMarkImage->alpha(), 1);
    // The mark keeps its colour.
    EXPECT_EQ(cells[2]->selectedMarkImage->color, Color(1, 0.8f, 0.2f, 1));
    // With progress 0.4 the slider would be visible; being selected hides it.
    EXPECT_FALSE(Shown(cells[2]->progressSlider));
    group->SelectAll(false);
    EXPECT_FALSE(cells[2]->isSelected());

    EXPECT_EQ(group->Find(C::Egg), cells[2]);
    // No match gives a null pointer from Find and -1 from FindIndex, so callers have to check
    // before using the result.
    EXPECT_EQ(group->Find(C::Milk), nullptr);
    EXPECT_EQ(group->FindIndex(cells[1]), 1);
    EXPECT_EQ(group->FindIndex(nullptr), -1);

    EXPECT_TRUE(ui::Click(*cells[0]->button));
    EXPECT_EQ(taps, std::vector<C>{C::Banana});
}

TEST_F(StoreItemViewTest, APageWithAnotherNumberOfCellsThanItsGroupIsAnError) {
    StoreItemGroupViewData data;
    // Two entries against the three cells built in SetUp: the mismatch throws instead of leaving a
    // cell without data.
    data.storeItemViewsData.resize(2);
    EXPECT_THROW(group->Setup(data), std::runtime_error);
}

}  // namespace
}  // namespace kivo::testing
