/*
 * Connects the store screen to the StoreController. Start finds the controller, fills the pages
 * from its groups, hooks up the buttons, shows the last selected character and then subscribes to
 * the controller's events. Taps on cells and reports of opened characters both end in Select,
 * which asks the controller for state and progress, updates the large character view and moves the
 * selection. The buttons below follow the page: coin purchases on the first pages, level messages
 * and the advertisement claim on the later ones. Other methods use storeController_ unchecked,
 * relying on Start, which throws when it is null.
 */
#include "store/StoreView.h"

#include <stdexcept>

#include "core/GameEventsSystem.h"
#include "course/JewelEvent.h"
#include "match/GameManager.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "services/AdsController.h"
#include "services/AnalyticsEvent.h"
#include "store/CharacterIconCache.h"
#include "store/ICharacterView.h"
#include "store/IStoreItemsGroupView.h"
#include "store/StoreController.h"

namespace kivo {

namespace {

using TypeBus = GameEventsSystem<StoreControllerEvent, CharacterType>;

void Show(Component* c, bool shown) {
    if (c) {
        c->gameObject().SetActive(shown);
    }
}

// The pages from this index on hold the characters that open by levels.
constexpr int kFirstLevelPage = 2;

}  // namespace

void StoreView::OnEnable() {
    CharacterIconCache::EnsureDrawn();
}

void StoreView::Start() {
    GameManager* manager = GameManager::Instance();
    storeController_ = manager ? manager->GetStoreController() : nullptr;
    if (!storeController_) {
        throw std::logic_error("The store screen needs the game manager's store controller");
    }
    if (GameObject* o = characterViewObject.get()) {
        selectedCharacterView_ = o->GetComponentInChildren<ICharacterView>(true);
    }
    // The pages come first, because OnCharacterOpenned looks up its cell in them. That call
    // follows SetupButtons so that Select can adjust the coin layout set there; it treats the last
    // selected character as if it had just opened.
    BuildPages();
    SetupButtons();
    OnCharacterOpenned(storeController_->GetLastSelectedCharacter());
    TypeBus::Instance().Subscribe(StoreControllerEvent::OnCharacterOpenned,
                                  {this, &StoreView::OnCharacterOpenned}, true);
    TypeBus::Instance().Subscribe(StoreControllerEvent::OnDelayedCharacterOpen,
                                  {this, &StoreView::OnDelayedCharacterOpen}, true);
    GameEventsSystem<StoreControllerEvent, CharacterProgress>::Instance().Subscribe(
        StoreControllerEvent::OnCharacterProgressUpdated,
        {this, &StoreView::OnCharacterProgressUpdated}, true);
}

void StoreView::Update() {
    // The key goes through the on-screen button, so both run the same listeners.
    if (Input::GetKeyDown(Key::Back)) {
        if (ui::Button* back = backButton.get()) {
            ui::Click(*back);
        }
    }
}

// Collects the group views and fills page i from store group i. Surplus pages are accepted and
// left unfilled, while too few pages, or one without a group view, throw. Each call adds another
// page listener, so one call per view is enough; Start makes it.
void StoreView::BuildPages() {
    if (ui::PagedScrollView* pages = snap.get()) {
        pages->onPageChanged.AddListener([this](int page) { OnPageChanged(page); });
    }
    storeViewGroups_.clear();
    for (const Ref<GameObject>& o : storeViewGroupsObjects) {
        IStoreItemsGroupView* group = o ? o->GetComponent<IStoreItemsGroupView>() : nullptr;
        if (!group) {
            throw std::runtime_error("A store page has no group view");
        }
        storeViewGroups_.push_back(group);
    }
    StoreController& store = *storeController_;
    const std::vector<StoreGroupData>& groups = store.StoreGroupDatas();
    if (groups.size() > storeViewGroups_.size()) {
        throw std::runtime_error(Format("The store screen has {0} pages for {1} store groups",
                                        storeViewGroups_.size(), groups.size()));
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        const StoreGroupData& group = groups[i];
        StoreItemGroupViewData data;
        data.groupName = group.groupName;
        data.groupColor = Color(group.groupColor[0], group.groupColor[1], group.groupColor[2],
                                group.groupColor[3]);
        for (size_t k = 0; k < group.characterDatas.size(); ++k) {
            const CharacterData& character = group.characterDatas[k];
            StoreItemViewData item;
            item.type = character.type;
            item.icon = ui::Sprite::Find(character.icon);
            item.state = store.GetCharacterState(character.type);
            // Each tap action keeps its own copies of page, type, icon and position, as the loop's
            // variables are gone by the time it runs. `this` is held bare, so the view has to
            // outlive the action.
            item.onSelected = [this, i, type = character.type, icon = item.icon, k] {
                Select(static_cast<int>(i), type, icon, static_cast<int>(k));
            };
            item.RequiresUnlockForAds = StoreController::IsDelayed(character.type);
            item.Progress = store.GetProgressForCharacter(character.type);
            data.storeItemViewsData.push_back(std::move(item));
        }
        storeViewGroups_[i]->Setup(data);
    }
}

void StoreView::OnPageChanged(int page) {
    // Pages 0 and 1 get the coin buttons, page 2 and up the level ones.
    if (page >= kFirstLevelPage) {
        UpdateLevelPageButtons();
    } else {
        UpdateCoinPageButtons();
    }
}

// Returns the first cell of this type in page order, with its page and its index on that page. On
// failure it logs an error under the operation's name, and callers recognise the result by its
// null view.
StoreView::Cell StoreView::FindCell(CharacterType type, const char* operation) const {
    Cell cell;
    for (size_t i = 0; i < storeViewGroups_.size(); ++i) {
        if (IStoreItemView* view = storeViewGroups_[i]->Find(type)) {
            cell.group = storeViewGroups_[i];
            cell.view = view;
            cell.groupIndex = static_cast<int>(i);
            cell.index = cell.group->FindIndex(view);
            return cell;
        }
    }
    Log::Error("{}: No group is found for {}", operation, EnumName(type));
    return cell;
}

// Marks the character's cell open, scrolls to its page and selects it. A type without a cell
// changes nothing on the screen.
void StoreView::OnCharacterOpenned(CharacterType type) {
    Cell cell = FindCell(type, "OnCharacterOpened");
    if (!cell.view) {
        return;
    }
    UpdateFreeCoinsAmount();
    cell.view->UpdateState(StoreItemViewState::Open);
    cell.view->SetCanBeOpenForAds(StoreController::IsDelayed(type));
    // Scrolling comes before Select, which asks the scroll view for its current page when it
    // updates the buttons.
    if (ui::PagedScrollView* pages = snap.get()) {
        pages->GoToPage(cell.groupIndex);
    }
    Select(cell.groupIndex, type, cell.view->GetIcon(), cell.index);
}

void StoreView::OnDelayedCharacterOpen(CharacterType type) {
    OnCharacterOpenned(type);
    Cell cell = FindCell(type, "OnCharacterOpened");
    if (cell.view && selectedCharacterView_) {
        // Comes after OnCharacterOpenned, whose Select may draw the controller's own progress, so
        // that 100 is the value left on view.
        selectedCharacterView_->UpdateView(type, cell.view->GetIcon(), 100);
    }
}

void StoreView::OnCharacterProgressUpdated(const CharacterProgress& progress) {
    Cell cell = FindCell(progress.type, "OnCharacterOpened");
    if (!cell.view) {
        return;
    }
    cell.view->UpdateProgress(progress.progress);
    // The large view is redrawn only if it shows this same character; otherwise just the cell
    // changes.
    if (selectedCharacterView_ && selectedCharacterView_->GetCharacterType() == progress.type) {
        Log::Info("{}", Format("character OnCharacterProgressUpdated {0}", progress.progress));
        selectedCharacterView_->UpdateView(progress.type, cell.view->GetIcon(), progress.progress);
    }
}

// Showing and selecting are separate steps. The large view takes any character except a closed one
// with progress 0, so a closed one at 40 can be previewed. The selection mark moves only for a
// character that is not closed, and OnCharacterSelected goes out only if it is not waiting for its
// claim either.
void StoreView::Select(int groupIndex, CharacterType type, const ui::Sprite& icon, int index) {
    StoreController& store = *storeController_;
    const float progress = store.GetProgressForCharacter(type);
    const StoreItemViewState state = store.GetCharacterState(type);
    const bool waiting = StoreController::IsDelayed(type);
    if (progress == 0 && state == StoreItemViewState::Closed) {
        Log::Info("{}", Format("Attempted to select closed character {0}", EnumName(type)));
    } else {
        Show(openCharacterForAds.get(), waiting);
        Log::Info("{}", Format("character selected  {0}", EnumName(type)));
        if (selectedCharacterView_) {
            selectedCharacterView_->UpdateView(type, icon, progress);
        }
    }
    if (state != StoreItemViewState::Closed) {
        for (IStoreItemsGroupView* group : storeViewGroups_) {
            group->SelectAll(false);
        }
        if (groupIndex >= 0 && static_cast<size_t>(groupIndex) < storeViewGroups_.size()) {
            storeViewGroups_[static_cast<size_t>(groupIndex)]->Select(index);
        }
        if (!waiting) {
            TypeBus::Instance().Raise(StoreControllerEvent::OnCharacterSelected, type);
        }
    }
    // On level pages the claim button and message depend on the character in the large view, so
    // they are chosen again once it has changed.
    if (ui::PagedScrollView* pages = snap.get(); pages && pages->currentPage() >= kFirstLevelPage) {
        UpdateLevelPageButtons();
    }
}

// Offers the purchase buttons while a character is left to buy for coins, and puts the message in
// their place after that. The claim button is hidden either way.
void StoreView::UpdateCoinPageButtons() {
    StoreController& store = *storeController_;
    const bool canBuy = store.HasCharacterToOpenForCoins();
    if (canBuy) {
        if (ui::Text* price = priceText.get()) {
            price->text = Format("{0}", store.GetNextPriceForRandomCharacter());
        }
    } else if (ui::Text* message = noCharactersToOpenText.get()) {
        message->text = noCharactersToOpenMessage;
    }
    Show(openRandomButton.get(), canBuy);
    Show(freeCoinsForAds.get(), canBuy);
    Show(noCharactersToOpenText.get(), !canBuy);
    Show(openCharacterForAds.get(), false);
}

void StoreView::UpdateLevelPageButtons() {
    Show(freeCoinsForAds.get(), false);
    Show(openRandomButton.get(), false);
    // Judged by the character in the large view, not by the page. The claim button and the message
    // overlap in the layout, so exactly one of them is shown.
    const bool waiting = selectedCharacterView_ &&
                         StoreController::IsDelayed(selectedCharacterView_->GetCharacterType());
    Show(openCharacterForAds.get(), waiting);
    Show(noCharactersToOpenText.get(), !waiting);
    if (!waiting) {
        if (ui::Text* message = noCharactersToOpenText.get()) {
            message->text = storeController_->HasCharacterToOpenForLevels()
                                ? characterOnlyForLevelsMessage
                                : noCharactersToOpenMessage;
        }
    }
}

void StoreView::UpdateFreeCoinsAmount() {
    if (ui::Text* amount = freeCoinsAmountText.get()) {
        amount->text = Format("+{0}", storeController_->GetNextPriceForAdsInStore());
    }
}

void StoreView::SetupButtons() {
    UpdateCoinPageButtons();
    if (ui::Button* b = openRandomButton.get()) {
        b->onClick.AddListener([this] { OnBuyClicked(); });
    }
    if (ui::Button* b = freeCoinsForAds.get()) {
        b->onClick.AddListener([this] { OnFreeCoinsClicked(); });
    }
    if (ui::Button* b = openCharacterForAds.get()) {
        b->onClick.AddListener([this] { OnOpenForAdsClicked(); });
    }
    UpdateFreeCoinsAmount();
}

void StoreView::OnBuyClicked() {
    // When no character is opened, the buttons stay as they are and no analytics event is raised.
    if (storeController_->OpenRandomCharacter()) {
        UpdateCoinPageButtons();
        GameEventsSystem<AnalyticsEvent, bool>::Instance().Raise(
            AnalyticsEvent::StorePurchasedCharacter, true);
    }
}

void StoreView::OnFreeCoinsClicked() {
    AdsController* ads = GameManager::Instance() ? GameManager::Instance()->GetAds() : nullptr;
    if (!ads) {
        Log::Warning("No rewarded ads");
        return;
    }
    // The reward can arrive after this call has returned, so the callback holds a Ref and gives no
    // coins once the view is gone.
    Ref<StoreView> self = this;
    ads->ShowRewardedVideo(
        [self] {
            if (StoreView* view = self.get()) {
                GameEventsSystem<JewelEvent, int>::Instance().Raise(
                    JewelEvent::Collected, view->storeController_->GetNextPriceForAdsInStore());
                view->UpdateFreeCoinsAmount();
            }
        },
        [] {});
}

void StoreView::OnOpenForAdsClicked() {
    AdsController* ads = GameManager::Instance() ? GameManager::Instance()->GetAds() : nullptr;
    if (!ads || !selectedCharacterView_) {
        Log::Warning("No rewarded ads");
        return;
    }
    // Guards against a vanished view as in OnFreeCoinsClicked. Nothing is redrawn here; that is
    // left to the handlers subscribed in Start.
    Ref<StoreView> self = this;
    ads->ShowRewardedVideo(
        [self] {
            StoreView* view = self.get();
            if (view && view->selectedCharacterView_) {
                StoreController::OpenCharacter(view->selectedCharacterView_->GetCharacterType(),
                                               false);
            }
        },
        [] {});
}

}  // namespace kivo
