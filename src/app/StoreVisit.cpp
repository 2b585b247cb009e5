/*
 * Runs a store visit as a small state machine that returns at most one button to tap per call. A
 * visit goes from Idle through Entering, Buying, Selecting and Leaving, and each phase reads the
 * store's state to learn whether the previous tap took effect. While waiting it returns a busy
 * step without a button, which keeps the caller from pressing anything else. A phase that waits
 * too long goes to `Abandon`, which also stops later visits.
 */
#include "app/StoreVisit.h"

#include <vector>

#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/PagedScrollView.h"
#include "store/StoreController.h"
#include "store/StoreItemView.h"
#include "store/StoreItemsGroupView.h"
#include "store/StoreView.h"

namespace kivo::app {

namespace {

// Frames a step may wait for the screen to answer before the visit is given up.
constexpr int kPatienceFrames = 30;

bool Shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}

bool Pressable(ui::Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->IsInteractable();
}

ui::Button* Named(GameObject& root, const char* name) {
    for (ui::Button* button : root.GetComponentsInChildren<ui::Button>()) {
        if (button->gameObject().name == name) {
            return button;
        }
    }
    return nullptr;
}

// Searches the pages in order, skipping those without a group. The result is null when no cell has
// the type or the cell has no button.
ui::Button* CellButton(StoreView& view, CharacterType type) {
    for (const Ref<GameObject>& page : view.storeViewGroupsObjects) {
        auto* group = page ? page->GetComponent<StoreItemsGroupView>() : nullptr;
        if (auto* cell = dynamic_cast<StoreItemView*>(group ? group->Find(type) : nullptr)) {
            return cell->button.get();
        }
    }
    return nullptr;
}

}  // namespace

StoreVisit::Step StoreVisit::Abandon(GameObject* storeScreen) {
    Log::Warning("The autopilot gives up its visit to the store");
    // `Next` checks this flag only in Idle, so clearing it bars new visits while the Leaving phase
    // below can still finish.
    enabled = false;
    // Out of the store again, so that play can be pressed.
    if (ui::Button* back =
            storeScreen && Shown(storeScreen) ? Named(*storeScreen, "BackButton") : nullptr;
        back && Pressable(back)) {
        phase_ = Phase::Leaving;
        waitedFrames_ = 0;
        return {true, back};
    }
    phase_ = Phase::Idle;
    return {};
}

StoreVisit::Step StoreVisit::Next(ui::Button* storeButton, GameObject* storeScreen) {
    GameManager* manager = GameManager::Instance();
    StoreController* store = manager ? manager->GetStoreController() : nullptr;
    StoreView* view = storeScreen ? storeScreen->GetComponent<StoreView>() : nullptr;
    if (!store || !view) {
        // The phase is kept, so a visit under way resumes once the manager, store and view are
        // there again.
        return {};
    }
    // A step that the screen does not answer in time ends the visits.
    if (phase_ != Phase::Idle && phase_ != Phase::Leaving && ++waitedFrames_ > kPatienceFrames) {
        // The counter counts calls and restarts on entry to each phase it limits, so the 31st call
        // within one phase ends up here.
        return Abandon(storeScreen);
    }
    switch (phase_) {
        case Phase::Idle:
            if (!enabled || Shown(storeScreen) || !Pressable(storeButton) ||
                !store->CanOpenCharacterForCoins(manager->Coins())) {
                return {};
            }
            phase_ = Phase::Entering;
            waitedFrames_ = 0;
            return {true, storeButton};
        case Phase::Entering:
            // The screen builds itself in its first frame.
            if (!Shown(storeScreen) || !view->selectedCharacterView()) {
                return {true, nullptr};
            }
            if (!Pressable(view->openRandomButton.get())) {
                // The store opens on the selected character's page; a level
                // page has no buy button, so turn to the first page as a
                // swipe would.
                if (ui::PagedScrollView* pages = view->snap.get();
                    pages && pages->currentPage() != 0 && !pages->isDragging()) {
                    pages->GoToPage(0);
                }
                // Turning the page does not restart the wait: opening, turning and the buy button
                // becoming pressable share the same 30 calls.
                return {true, nullptr};
            }
            // Holds the selection from before the purchase. It must be read before the buy tap,
            // because Buying recognises success by the selection differing from it.
            bought_ = store->GetLastSelectedCharacter();
            phase_ = Phase::Buying;
            waitedFrames_ = 0;
            return {true, view->openRandomButton.get()};
        case Phase::Buying: {
            const CharacterType selected = store->GetLastSelectedCharacter();
            if (selected == bought_) {
                return {true, nullptr};
            }
            bought_ = selected;
            ++purchases_;
            phase_ = Phase::Selecting;
            waitedFrames_ = 0;
            // A missing cell gives a busy step without a tap, and the visit still goes on to the
            // back button.
            return {true, CellButton(*view, bought_)};
        }
        case Phase::Selecting: {
            ui::Button* back = Named(*storeScreen, "BackButton");
            if (!Pressable(back)) {
                // There is no waiting here: a back button that cannot be pressed on this first
                // call ends the visits at once.
                return Abandon(storeScreen);
            }
            phase_ = Phase::Leaving;
            waitedFrames_ = 0;
            return {true, back};
        }
        case Phase::Leaving:
            // This phase is exempt from the wait limit and stays busy until the screen is hidden.
            if (Shown(storeScreen)) {
                return {true, nullptr};
            }
            phase_ = Phase::Idle;
            return {};
    }
    return {};
}

}  // namespace kivo::app
