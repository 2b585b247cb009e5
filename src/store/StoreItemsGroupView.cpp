/*
 * Keeps the page's cells as an ordered list of borrowed IStoreItemView pointers and passes data,
 * selection and lookups through it. Awake fills the list from StoreItemViewsObjects, so it has to
 * run before Setup. Setup then gives entry i to cell i, and Select and FindIndex use the same
 * numbering.
 */
#include "store/StoreItemsGroupView.h"

#include <stdexcept>

#include "platform/base/Format.h"

namespace kivo {

void StoreItemsGroupView::Awake() {
    storeItemViews_.clear();
    for (const Ref<GameObject>& cell : StoreItemViewsObjects) {
        if (GameObject* o = cell.get()) {
            // An object without this interface is left out, and Setup compares its entries with
            // the shorter list.
            if (IStoreItemView* view = o->GetComponent<IStoreItemView>()) {
                storeItemViews_.push_back(view);
            }
        }
    }
}

void StoreItemsGroupView::Setup(const StoreItemGroupViewData& itemGroupViewData) {
    const auto& items = itemGroupViewData.storeItemViewsData;
    if (items.size() != storeItemViews_.size()) {
        throw std::runtime_error(Format("Store page {0} has {1} cells for {2} characters",
                                        gameObject().name, storeItemViews_.size(), items.size()));
    }
    if (ui::Text* label = groupName.get()) {
        label->color = itemGroupViewData.groupColor;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        storeItemViews_[i]->Setup(items[i], itemGroupViewData.groupColor);
    }
}

void StoreItemsGroupView::Select(int indexSelected) {
    // An index out of range, such as the -1 from FindIndex, selects nothing.
    if (indexSelected >= 0 && static_cast<size_t>(indexSelected) < storeItemViews_.size()) {
        storeItemViews_[static_cast<size_t>(indexSelected)]->SetSelected(true);
    }
}

void StoreItemsGroupView::SelectAll(bool shouldSelect) {
    for (IStoreItemView* view : storeItemViews_) {
        view->SetSelected(shouldSelect);
    }
}

IStoreItemView* StoreItemsGroupView::Find(CharacterType characterType) {
    for (IStoreItemView* view : storeItemViews_) {
        // Several cells can share a type, as empty slots share NONE; the first in page order wins.
        if (view->GetType() == characterType) {
            return view;
        }
    }
    return nullptr;
}

int StoreItemsGroupView::FindIndex(const IStoreItemView* view) const {
    for (size_t i = 0; i < storeItemViews_.size(); ++i) {
        if (storeItemViews_[i] == view) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace kivo
