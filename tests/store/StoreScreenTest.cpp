/*
 * Drives the store screen of the launched game scene as a player would, by turning pages, tapping
 * cells and pressing buttons, and checks that the views, the store controller and the stored data
 * agree. A stored level has to be written before Launch, which reads it; Open then shows the
 * screen and has the controller announce the selection. From there a tap travels through the views
 * to the controller, and the result is read from the cells, the large view, the texts and the
 * recorded events.
 */
#include <gtest/gtest.h>

#include "../match/GameSceneFixture.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "services/AnalyticsEvent.h"
#include "store/CharacterView.h"
#include "store/StoreController.h"
#include "store/StoreItemView.h"
#include "store/StoreItemsGroupView.h"
#include "store/StoreView.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

using C = CharacterType;

// The store screen of the game scene with the shipped store: Garden (Pepper,
// Banana, Cucumber, Avocado, Orange, Egg) and Pantry (Milk, Cupcake, Sausage,
// Orange_Green, Banana_Green, NONE) for coins, Treats (Pepper_Yellow,
// Egg_Brown, Milk_Pink, ...) by levels at 4, 9, 15, ...
class StoreScreenTest : public GameSceneTest {
  protected:
    // The screen is made active before the controller is told of the showing, since that call
    // makes the controller announce progress and selection. The frame then lets the newly active
    // components run.
    void Open() {
        Find("StoreScreen").SetActive(true);
        store().OnStoreShowed();
        engine().RunFrames(1);
    }
    StoreController& store() { return *manager().GetStoreController(); }
    StoreView& view() { return *Find("StoreScreen").GetComponent<StoreView>(); }
    CharacterView& large() { return *dynamic_cast<CharacterView*>(view().selectedCharacterView()); }
    StoreItemView& Cell(C type) {
        for (const Ref<GameObject>& page : view().storeViewGroupsObjects) {
            if (auto* cell = page->GetComponent<StoreItemsGroupView>()->Find(type)) {
                return *dynamic_cast<StoreItemView*>(cell);
            }
        }
        throw std::runtime_error("no cell for " + EnumName(type));
    }
    // A failed ASSERT_TRUE leaves only this helper, so the calling test goes on after a tap that
    // did not land.
    void Tap(C type) { ASSERT_TRUE(ui::Click(*Cell(type).button)); }
    // Looks at the whole hierarchy, so a part that is active itself but sits under an inactive
    // parent counts as hidden.
    bool Shown(Component* c) { return c->gameObject().activeInHierarchy(); }
    std::vector<C> SelectedCells() {
        std::vector<C> selected;
        for (const Ref<GameObject>& page : view().storeViewGroupsObjects) {
            for (IStoreItemView* cell :
                 page->GetComponent<StoreItemsGroupView>()->StoreItemViews()) {
                if (dynamic_cast<StoreItemView*>(cell)->isSelected()) {
                    selected.push_back(cell->GetType());
                }
            }
        }
        return selected;
    }
    std::string Message() { return view().noCharactersToOpenText->text; }
};

TEST_F(StoreScreenTest, OpensOnTheSelectedCharacter) {
    Launch();
    Open();
    EXPECT_EQ(view().snap->currentPage(), 0);
    EXPECT_EQ(SelectedCells(), std::vector<C>{C::Pepper});
    EXPECT_EQ(large().GetCharacterType(), C::Pepper);
    EXPECT_EQ(large().currentProgressView->text, "");  // progress 1: no percentage
    EXPECT_EQ(Cell(C::Pepper).state(), StoreItemViewState::Open);
    EXPECT_EQ(Cell(C::Banana).state(), StoreItemViewState::Closed);
    // The coin page's buttons: one open coin character, the second price.
    EXPECT_TRUE(Shown(view().openRandomButton.get()));
    EXPECT_TRUE(Shown(view().freeCoinsForAds.get()));
    EXPECT_FALSE(Shown(view().openCharacterForAds.get()));
    EXPECT_FALSE(Shown(view().noCharactersToOpenText.get()));
    EXPECT_EQ(view().priceText->text, "700");
    EXPECT_EQ(view().freeCoinsAmountText->text, "+20");
}

TEST_F(StoreScreenTest, TappingAClosedCoinCharacterChangesNothing) {
    Launch();
    Open();
    // Listening starts after Open, so whatever launch and showing announced is left out and only
    // the tap is judged.
    EventRecorder<StoreControllerEvent, CharacterType> selected;
    selected.Listen(StoreControllerEvent::OnCharacterSelected);
    LogCapture log;
    Tap(C::Banana);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Attempted to select closed character Banana"));
    EXPECT_EQ(SelectedCells(), std::vector<C>{C::Pepper});
    EXPECT_EQ(large().GetCharacterType(), C::Pepper);
    EXPECT_TRUE(selected.seen.empty());
}

TEST_F(StoreScreenTest, TappingTheLevelCharacterInProgressShowsItsPercentage) {
    // Must be stored before Launch. The first level threshold is 4, so level 3 gives 3 / 4 = 0.75,
    // shown as 75%.
    Preferences::SetInt("CurrentLevel", 3);  // Pepper_Yellow at 3/4
    Launch();
    Open();
    EXPECT_TRUE(Shown(Cell(C::Pepper_Yellow).progressSlider.get()));
    EventRecorder<StoreControllerEvent, CharacterType> selected;
    selected.Listen(StoreControllerEvent::OnCharacterSelected);
    LogCapture log;
    view().snap->GoToPage(2);
    Tap(C::Pepper_Yellow);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "character selected  Pepper_Yellow"));
    // Looking is not selecting: the large view changes to the tapped character, while Pepper keeps
    // the marked cell and no selection is raised.
    EXPECT_EQ(large().GetCharacterType(), C::Pepper_Yellow);
    EXPECT_EQ(large().currentProgressView->text, "75%");
    EXPECT_TRUE(selected.seen.empty());
    EXPECT_EQ(SelectedCells(), std::vector<C>{C::Pepper});
    EXPECT_EQ(Message(), "Characters are openned by level!");
    EXPECT_FALSE(Shown(view().openRandomButton.get()));

    // A new showing of the store announces the progress to the large view,
    // then turns back to the selection.
    LogCapture shown;
    store().OnStoreShowed();
    EXPECT_TRUE(shown.Contains(LogLevel::Info, "character OnCharacterProgressUpdated 0.75"));
    EXPECT_EQ(large().GetCharacterType(), C::Pepper);
    EXPECT_EQ(view().snap->currentPage(), 0);
}

TEST_F(StoreScreenTest, TappingAWaitingCharacterOffersItsAdvertisement) {
    Launch();
    StoreController::OpenCharacter(C::Milk_Pink, true);
    Open();
    EXPECT_TRUE(Shown(Cell(C::Milk_Pink).UnlockMarkImage.get()));
    EventRecorder<StoreControllerEvent, CharacterType> selected;
    selected.Listen(StoreControllerEvent::OnCharacterSelected);
    view().snap->GoToPage(2);
    Tap(C::Milk_Pink);
    // The mark moves on the screen alone; no selection is raised, and the stored one stays Pepper
    // until the claim.
    EXPECT_EQ(SelectedCells(), std::vector<C>{C::Milk_Pink});
    EXPECT_TRUE(Shown(view().openCharacterForAds.get()));
    EXPECT_FALSE(Shown(view().noCharactersToOpenText.get()));
    EXPECT_TRUE(selected.seen.empty());
    EXPECT_EQ(store().GetLastSelectedCharacter(), C::Pepper);

    // The advertisement claims it: open for good, selected and stored.
    manager().SetDebugRewardedAds(true);
    ASSERT_TRUE(ui::Click(*view().openCharacterForAds));
    EXPECT_FALSE(StoreController::IsDelayed(C::Milk_Pink));
    EXPECT_FALSE(Shown(Cell(C::Milk_Pink).UnlockMarkImage.get()));
    EXPECT_EQ(store().GetLastSelectedCharacter(), C::Milk_Pink);
    EXPECT_FALSE(Shown(view().openCharacterForAds.get()));
}

TEST_F(StoreScreenTest, ADeclinedCharacterShowsCompleteInTheLargeView) {
    Launch();
    Open();
    // Here the character starts waiting while the screen is already showing. The screen turns to
    // its page and shows it at once, with no tap or frame in between. A waiting character counts
    // as open, so its progress is 1 and the label stays empty.
    StoreController::OpenCharacter(C::Egg_Brown, true);
    EXPECT_EQ(view().snap->currentPage(), 2);
    EXPECT_EQ(large().GetCharacterType(), C::Egg_Brown);
    EXPECT_EQ(large().currentProgressView->text, "");
    EXPECT_TRUE(Shown(view().openCharacterForAds.get()));
}

TEST_F(StoreScreenTest, BuyingOpensSelectsAndStoresARandomCoinCharacter) {
    Launch();
    Open();
    // 750 coins less the price of 700 leave 50. The "750" shown afterwards is the next price, for
    // two open coin characters, and only happens to equal the coins set here.
    manager().SetCoins(750);
    EventRecorder<AnalyticsEvent, bool> analytics;
    analytics.Listen(AnalyticsEvent::StorePurchasedCharacter);
    ASSERT_TRUE(ui::Click(*view().openRandomButton));
    EXPECT_EQ(manager().Coins(), 50);
    EXPECT_EQ(analytics.seen, std::vector<bool>{true});
    const C bought = store().GetLastSelectedCharacter();
    EXPECT_NE(bought, C::Pepper);
    EXPECT_TRUE(StoreController::IsOpenned(bought));
    EXPECT_EQ(SelectedCells(), std::vector<C>{bought});
    EXPECT_EQ(large().GetCharacterType(), bought);
    EXPECT_EQ(view().priceText->text, "750");
    // Not enough for the next: nothing changes.
    ASSERT_TRUE(ui::Click(*view().openRandomButton));
    // The button still takes the click with too few coins; the purchase behind it is refused, so
    // neither the coins nor the analytics change.
    EXPECT_EQ(manager().Coins(), 50);
    EXPECT_EQ(analytics.seen.size(), 1u);
}

TEST_F(StoreScreenTest, BuyingTheLastCoinCharacterLeavesNothingToBuy) {
    Launch();
    // Opened with false, so none of them is left waiting for a claim.
    for (C t : {C::Banana, C::Cucumber, C::Avocado, C::Orange, C::Egg, C::Milk}) {
        StoreController::OpenCharacter(t, false);
    }
    Open();
    manager().SetCoins(5000);
    ASSERT_TRUE(ui::Click(*view().openRandomButton));
    EXPECT_TRUE(StoreController::IsOpenned(C::Cupcake));
    EXPECT_FALSE(Shown(view().openRandomButton.get()));
    EXPECT_FALSE(Shown(view().freeCoinsForAds.get()));
    EXPECT_TRUE(Shown(view().noCharactersToOpenText.get()));
    EXPECT_EQ(Message(), "No characters to open!");
}

TEST_F(StoreScreenTest, ALevelPageWithEveryLevelCharacterOpenHasNothingToOpen) {
    Preferences::SetInt("CurrentLevel", 130);  // the last level threshold
    Launch();
    Open();
    // Turning the page refreshes the message and the buttons by itself, so they are read without
    // running a frame.
    view().snap->GoToPage(2);
    EXPECT_EQ(Message(), "No characters to open!");
    EXPECT_TRUE(Shown(view().noCharactersToOpenText.get()));
    EXPECT_FALSE(Shown(view().openCharacterForAds.get()));
    view().snap->GoToPage(1);
    EXPECT_TRUE(Shown(view().openRandomButton.get()));
}

TEST_F(StoreScreenTest, FreeCoinsPayTheirAmountInJewelUnits) {
    Launch();
    Open();
    manager().SetDebugRewardedAds(true);
    const int before = manager().Coins();
    ASSERT_TRUE(ui::Click(*view().freeCoinsForAds));
    // The label says +20, but the payment is multiplied by the jewels in one collectable object.
    // The total of 100 checked below corresponds to 5 of them: 20 * 5.
    EXPECT_EQ(manager().Coins(),
              before + 20 * manager().settings.countOfJewelsInOneCollectableJewelObject);
    // A skipped advertisement pays nothing.
    manager().SetDebugRewardedAds(false);
    ASSERT_TRUE(ui::Click(*view().freeCoinsForAds));
    EXPECT_EQ(manager().Coins(), before + 100);
}

TEST_F(StoreScreenTest, TappingAnOpenCharacterSelectsIt) {
    Launch();
    StoreController::OpenCharacter(C::Sausage, false);
    Open();
    view().snap->GoToPage(1);
    Tap(C::Sausage);
    EXPECT_EQ(SelectedCells(), std::vector<C>{C::Sausage});
    EXPECT_EQ(store().GetLastSelectedCharacter(), C::Sausage);
    // The selection also reaches the player's own settings, so the character in play changes
    // together with the stored one.
    EXPECT_EQ(player().settings.characterType, C::Sausage);
}

TEST_F(StoreScreenTest, TheBackKeyPressesTheWayBack) {
    Launch();
    Open();
    int backs = 0;
    view().backButton->onClick.AddListener([&backs] { ++backs; });
    // Gives the engine an input step, so a key pressed between frames is seen by the next one. The
    // listener counts clicks of the button, which shows that the key acts through it.
    engine().onInput = [] { input::BeginFrame(); };
    input::PressKey(Key::Back);
    engine().RunFrames(1);
    EXPECT_EQ(backs, 1);
    // Not while the store is hidden.
    Find("StoreScreen").SetActive(false);
    input::PressKey(Key::Back);
    engine().RunFrames(1);
    EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace kivo::testing
