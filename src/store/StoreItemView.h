#pragma once

#include <functional>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "store/IStoreItemView.h"

namespace kivo {

// One cell of the store: the character's icon when open (noIconSprite while
// closed), a frame in the group's colour, a selection mark, a mark for a
// character that waits for its claim, and the level progress while closed.
class StoreItemView : public Component, public IStoreItemView {
  public:
    Ref<ui::Button> button;
    ui::Sprite noIconSprite;
    Ref<ui::Image> selectedMarkImage;
    Ref<ui::Image> frameImage;
    Ref<ui::Image> itemImage;
    Ref<ui::Image> UnlockMarkImage;
    Ref<ui::Slider> progressSlider;

    void Setup(const StoreItemViewData& itemViewData, const Color& frameColor) override;
    void UpdateState(StoreItemViewState newState) override;
    void UpdateProgress(float progress) override;
    void SetSelected(bool isSelected) override;
    CharacterType GetType() const override { return type_; }
    ui::Sprite GetIcon() const override { return mainIconSprite_; }
    void SetCanBeOpenForAds(bool canBeOpenForAds) override;

    bool isSelected() const { return isSelected_; }
    StoreItemViewState state() const { return state_; }
    bool requiresUnlockForAds() const { return requiresUnlockForAds_; }

    void Awake() override;

  private:
    static void Show(Component* c, bool shown);

    CharacterType type_ = CharacterType::NONE;
    ui::Sprite mainIconSprite_;
    bool isSelected_ = false;
    StoreItemViewState state_ = StoreItemViewState::Closed;
    std::function<void()> onSelected_;
    bool requiresUnlockForAds_ = false;
};

}  // namespace kivo
