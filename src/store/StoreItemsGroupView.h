#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"
#include "store/IStoreItemsGroupView.h"

namespace kivo {

// One page of the store: the group's name label (tinted with its colour) and
// its cells, one per entry of the group, in order.
class StoreItemsGroupView : public Component, public IStoreItemsGroupView {
  public:
    Ref<ui::Text> groupName;
    std::vector<Ref<GameObject>> StoreItemViewsObjects;

    const std::vector<IStoreItemView*>& StoreItemViews() const { return storeItemViews_; }

    // Throws when the page does not have one cell per entry of the group.
    void Setup(const StoreItemGroupViewData& itemGroupViewData) override;
    void Select(int indexSelected) override;
    void SelectAll(bool shouldSelect) override;
    IStoreItemView* Find(CharacterType characterType) override;
    int FindIndex(const IStoreItemView* view) const override;

    void Awake() override;

  private:
    std::vector<IStoreItemView*> storeItemViews_;
};

}  // namespace kivo
