#pragma once

#include <string>
#include <vector>

#include "core/CharacterType.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace kivo {

class ICharacterView;
class IStoreItemView;
class IStoreItemsGroupView;
class StoreController;

// The store screen: one page per store group (pages 0 and 1 the coin groups,
// the rest the level groups), the large view of the selected character, and
// the buttons below: buy a random coin character, free coins for an
// advertisement, open the waiting character for an advertisement, or a
// message when there is nothing to do. Built once before its first frame,
// then kept up to date by the store's events, also while hidden.
class StoreView : public Component {
  public:
    std::vector<Ref<GameObject>> storeViewGroupsObjects;
    Ref<GameObject> characterViewObject;
    Ref<ui::Button> openRandomButton;
    Ref<ui::Button> freeCoinsForAds;
    Ref<ui::Button> openCharacterForAds;
    Ref<ui::Text> noCharactersToOpenText;
    Ref<ui::Text> priceText;
    // Shows the free coins' amount (until the reward button of the result
    // screen can carry it here).
    Ref<ui::Text> freeCoinsAmountText;
    std::string noCharactersToOpenMessage = "No characters to open!";
    std::string characterOnlyForLevelsMessage = "Characters are openned by level!";
    Ref<ui::PagedScrollView> snap;
    // The way back to the main screen; the device's back key presses it.
    Ref<ui::Button> backButton;

    ICharacterView* selectedCharacterView() const { return selectedCharacterView_; }

    void Start() override;
    // Opening the store draws the character icons again if memory ran short.
    void OnEnable() override;
    void Update() override;

  private:
    // One cell's place: its page and its index there.
    struct Cell {
        IStoreItemsGroupView* group = nullptr;
        IStoreItemView* view = nullptr;
        int groupIndex = -1;
        int index = -1;
    };

    void BuildPages();
    void SetupButtons();
    void OnPageChanged(int page);
    // Logs the lookup's error and returns an empty cell when no page shows `type`.
    Cell FindCell(CharacterType type, const char* operation) const;
    void OnCharacterOpenned(CharacterType type);
    void OnDelayedCharacterOpen(CharacterType type);
    void OnCharacterProgressUpdated(const CharacterProgress& progress);
    void Select(int groupIndex, CharacterType type, const ui::Sprite& icon, int index);
    void UpdateCoinPageButtons();
    void UpdateLevelPageButtons();
    void UpdateFreeCoinsAmount();
    void OnBuyClicked();
    void OnFreeCoinsClicked();
    void OnOpenForAdsClicked();

    Ref<StoreController> storeController_;
    ICharacterView* selectedCharacterView_ = nullptr;
    std::vector<IStoreItemsGroupView*> storeViewGroups_;
};

}  // namespace kivo
