/*
 * Checks how popups are stacked, shown and closed. The fixture builds a bare engine with a
 * controller on a root object and one hidden popup child per title, then runs a frame in which the
 * root popup opens. Tests open and close by title, by a plain Close or by the back key, and
 * compare three things: the stack, the active flags of the popup objects, and the recorded change
 * and close events.
 */
#include "screens/PopupController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/SystemTracker.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Animator.h"
#include "screens/Popup.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

// A root popup and one popup of each other title, all hidden at start.
class PopupControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tracker and the input state live outside the engine, so they are cleared both before
        // and after a test to keep one test from affecting the next.
        SystemTracker::ClearAll();
        input::Reset();
        engine = std::make_unique<Engine>();
        // Ties input to the loop: a key pressed between frames is handled in the next RunFrames,
        // which Back relies on.
        engine->onInput = [] { input::BeginFrame(); };
        GameObject& root = engine->scene().CreateGameObject("Popups");
        controller = &root.AddComponent<PopupController>();
        for (PopupTitle title : EnumValues<PopupTitle>()) {
            GameObject& o = engine->scene().CreateGameObject(EnumName(title), &root.transform());
            // Hidden before the popup is added, so a popup found active later was shown by the
            // controller.
            o.SetActive(false);
            popups[title] = &o.AddComponent<Popup>();
            controller->popupsData.push_back({title, popups[title]});
        }
        // Asked for by title, so this comes after the list has been filled.
        controller->rootPopupData = controller->GetPopupData(PopupTitle::SlimesShowcase);
        // Both listeners are in place before the first frame, so the opening of the root is
        // recorded as the first change.
        controller->OnPopupChanged.AddListener([this](PopupTitle t) { changes.push_back(t); });
        closed.Listen(PopupControllerEvent::OnBack);
        engine->RunFrames(1);
    }
    void TearDown() override {
        // The engine goes first, while the tracker is still filled. From here on the raw pointers
        // to the controller and the popups are dangling.
        engine.reset();
        SystemTracker::ClearAll();
        input::Reset();
    }
    void Back() {
        input::PressKey(Key::Back);
        engine->RunFrames(1);
    }
    // Reads the object's own flag, whatever the state of its parents.
    bool Shown(PopupTitle title) { return popups[title]->gameObject().activeSelf(); }
    // Titles from the top of the stack down, so the root comes last.
    std::vector<PopupTitle> Stack() {
        std::vector<PopupTitle> titles;
        for (const PopupData& d : controller->activePopups()) {
            titles.push_back(d.popupTitle);
        }
        return titles;
    }
    std::vector<PopupTitle> ClosedTitles() {
        std::vector<PopupTitle> titles;
        for (const PopupData& d : closed.seen) {
            titles.push_back(d.popupTitle);
        }
        return titles;
    }

    std::unique_ptr<Engine> engine;
    PopupController* controller = nullptr;
    // Plain pointers to components that belong to the engine's scene.
    std::map<PopupTitle, Popup*> popups;
    std::vector<PopupTitle> changes;
    // Records OnBack, which is raised for a close by Close() as well as by the back key.
    EventRecorder<PopupControllerEvent, PopupData> closed;
};

using T = PopupTitle;

TEST_F(PopupControllerTest, TheRootOpensFirstAndNeitherCloseNorBackRemoveIt) {
    EXPECT_EQ(Stack(), std::vector<T>{T::SlimesShowcase});
    EXPECT_TRUE(Shown(T::SlimesShowcase));
    // Three ways to close are tried in turn, and none may remove the root or raise a close event.
    controller->Close();
    Back();
    controller->CloseAll();
    EXPECT_EQ(Stack(), std::vector<T>{T::SlimesShowcase});
    EXPECT_TRUE(Shown(T::SlimesShowcase));
    EXPECT_TRUE(closed.seen.empty());
}

TEST_F(PopupControllerTest, BackClosesTheTopPopupAndShowsTheOneBelowUntilOnlyTheRootIsLeft) {
    controller->Open(T::Settings);
    controller->Open(T::Slime);
    EXPECT_EQ(Stack(), (std::vector<T>{T::Slime, T::Settings, T::SlimesShowcase}));
    EXPECT_TRUE(Shown(T::Slime));
    EXPECT_FALSE(Shown(T::Settings));
    EXPECT_FALSE(Shown(T::SlimesShowcase));

    Back();
    EXPECT_EQ(Stack(), (std::vector<T>{T::Settings, T::SlimesShowcase}));
    EXPECT_FALSE(Shown(T::Slime));
    EXPECT_TRUE(Shown(T::Settings));
    Back();
    // The second Back finds only the root, so it adds neither a closed title nor a change.
    Back();
    EXPECT_EQ(Stack(), std::vector<T>{T::SlimesShowcase});
    EXPECT_TRUE(Shown(T::SlimesShowcase));
    EXPECT_EQ(ClosedTitles(), (std::vector<T>{T::Slime, T::Settings}));
    // Two kinds of change are listed: the root, Settings and Slime as they open, then Settings and
    // the root as they come to the top again.
    EXPECT_EQ(changes, (std::vector<T>{T::SlimesShowcase, T::Settings, T::Slime, T::Settings,
                                       T::SlimesShowcase}));
}

TEST_F(PopupControllerTest, ATitleOpenedTwiceIsTwoEntriesThatOneCloseRemoves) {
    controller->Open(T::Settings);
    controller->Open(T::Settings);
    EXPECT_EQ(Stack(), (std::vector<T>{T::Settings, T::Settings, T::SlimesShowcase}));
    // One call takes the stack from three entries to one, yet raises a single close event.
    controller->Close();
    EXPECT_EQ(Stack(), std::vector<T>{T::SlimesShowcase});
    EXPECT_EQ(closed.seen.size(), 1u);
}

TEST_F(PopupControllerTest, PolicyOpensOverThePopupBelowAndOnlyItsOwnCloseEndsIt) {
    controller->Open(T::Settings);
    controller->Open(T::Policy);
    EXPECT_TRUE(Shown(T::Policy));
    // Unlike Slime over Settings, Policy leaves the popup below it visible.
    EXPECT_TRUE(Shown(T::Settings));
    // The back key does not close Policy; it takes a Close that names the title. Once Policy is
    // gone, Back works on Settings as usual.
    Back();
    EXPECT_EQ(Stack(), (std::vector<T>{T::Policy, T::Settings, T::SlimesShowcase}));
    controller->Close(T::Policy);
    EXPECT_EQ(Stack(), (std::vector<T>{T::Settings, T::SlimesShowcase}));
    Back();
    EXPECT_EQ(Stack(), std::vector<T>{T::SlimesShowcase});
}

TEST_F(PopupControllerTest, ClosingAPopupNotOpenChangesNothing) {
    controller->Open(T::Settings);
    // The title is known to the controller but is not on the stack, so neither the stack nor the
    // close events may change.
    controller->Close(T::RewardedVideo);
    EXPECT_EQ(Stack(), (std::vector<T>{T::Settings, T::SlimesShowcase}));
    EXPECT_TRUE(closed.seen.empty());
}

TEST_F(PopupControllerTest, HidingTheCurrentPopupKeepsItOnTheStack) {
    controller->Open(T::Settings);
    controller->ToggleHiddenceCurrent();
    EXPECT_FALSE(Shown(T::Settings));
    controller->ToggleHiddenceCurrent();
    EXPECT_TRUE(Shown(T::Settings));
    // Hiding touches only the object's active flag, so the entry is still there to be shown again.
    EXPECT_EQ(Stack(), (std::vector<T>{T::Settings, T::SlimesShowcase}));
}

TEST_F(PopupControllerTest, APopupWithAnAnimatorLeavesTheHidingToItsAnimation) {
    // Added before the popup first opens, so that both opening and closing go through the
    // animator.
    Animator& animator = popups[T::Slime]->gameObject().AddComponent<Animator>();
    controller->Open(T::Slime);
    EXPECT_FALSE(animator.GetBool("IsHidden"));
    controller->Close();
    EXPECT_TRUE(animator.GetBool("IsHidden"));
    // After the close the object is still active while IsVisible already says false, so the active
    // flag alone does not tell whether such a popup is open.
    EXPECT_TRUE(Shown(T::Slime));
    EXPECT_FALSE(popups[T::Slime]->IsVisible());
}

}  // namespace
}  // namespace kivo::testing
