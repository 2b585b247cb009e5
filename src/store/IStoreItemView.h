#pragma once

#include <functional>

#include "core/CharacterType.h"
#include "platform/ui/Color.h"
#include "platform/ui/Sprite.h"

namespace kivo {

// What one cell of the store shows.
struct StoreItemViewData {
    CharacterType type = CharacterType::NONE;
    ui::Sprite icon;
    StoreItemViewState state = StoreItemViewState::Closed;
    // Called when the cell is tapped.
    std::function<void()> onSelected;
    // The character waits for its claim.
    bool RequiresUnlockForAds = false;
    float Progress = 0;
};

// One cell of a store group.
class IStoreItemView {
  public:
    virtual ~IStoreItemView() = default;
    virtual void Setup(const StoreItemViewData& itemViewData, const Color& frameColor) = 0;
    virtual void UpdateState(StoreItemViewState newState) = 0;
    virtual void UpdateProgress(float progress) = 0;
    virtual void SetSelected(bool isSelected) = 0;
    virtual CharacterType GetType() const = 0;
    virtual ui::Sprite GetIcon() const = 0;
    virtual void SetCanBeOpenForAds(bool canBeOpenForAds) = 0;
};

}  // namespace kivo
