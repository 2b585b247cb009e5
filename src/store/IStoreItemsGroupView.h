#pragma once

#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "store/IStoreItemView.h"

namespace kivo {

// What one page of the store shows.
struct StoreItemGroupViewData {
    std::string groupName;
    Color groupColor;
    std::vector<StoreItemViewData> storeItemViewsData;
};

// One page of the store: a fixed row of cells, one per entry of its group.
class IStoreItemsGroupView {
  public:
    virtual ~IStoreItemsGroupView() = default;
    virtual void Setup(const StoreItemGroupViewData& itemGroupViewData) = 0;
    virtual void Select(int indexSelected) = 0;
    virtual void SelectAll(bool shouldSelect) = 0;
    // The first cell of that type; null when none.
    virtual IStoreItemView* Find(CharacterType characterType) = 0;
    // -1 when the cell is not in this group.
    virtual int FindIndex(const IStoreItemView* view) const = 0;
};

}  // namespace kivo
