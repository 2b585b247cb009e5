/*
 * Paints one store cell from the data Setup hands over, keeping state, icon and claim flag so that
 * later partial updates can work from them. The button runs onSelected_ as it stands at the moment
 * of the tap, so another Setup swaps the action without adding a second listener. Unset image,
 * slider and button references are skipped.
 */
#include "store/StoreItemView.h"

#include "platform/object/GameObject.h"

namespace kivo {

void StoreItemView::Awake() {
    if (ui::Button* b = button.get()) {
        b->onClick.AddListener([this] {
            if (onSelected_) {
                onSelected_();
            }
        });
    }
    SetSelected(false);
}

void StoreItemView::Show(Component* c, bool shown) {
    if (c) {
        c->gameObject().SetActive(shown);
    }
}

void StoreItemView::Setup(const StoreItemViewData& itemViewData, const Color& frameColor) {
    type_ = itemViewData.type;
    if (ui::Image* frame = frameImage.get()) {
        frame->color = frameColor;
    }
    mainIconSprite_ = itemViewData.icon;
    onSelected_ = itemViewData.onSelected;
    // The order matters: UpdateState reads mainIconSprite_ and requiresUnlockForAds_, and
    // UpdateProgress reads state_.
    SetCanBeOpenForAds(itemViewData.RequiresUnlockForAds);
    UpdateState(itemViewData.state);
    UpdateProgress(itemViewData.Progress);
}

void StoreItemView::UpdateState(StoreItemViewState newState) {
    state_ = newState;
    ui::Image* image = itemImage.get();
    if (newState == StoreItemViewState::Closed) {
        if (image) {
            image->sprite = noIconSprite;
        }
        return;
    }
    if (image) {
        image->sprite = mainIconSprite_;
    }
    if (!requiresUnlockForAds_) {
        Show(UnlockMarkImage.get(), false);
    }
}

void StoreItemView::UpdateProgress(float progress) {
    if (ui::Slider* slider = progressSlider.get()) {
        // Progress 40 shows the bar on a closed cell and hides it on an open one; 0 hides it on
        // both.
        Show(slider, state_ == StoreItemViewState::Closed && progress > 0);
        slider->SetValue(progress);
    }
}

void StoreItemView::SetSelected(bool isSelected) {
    isSelected_ = isSelected;
    if (ui::Image* mark = selectedMarkImage.get()) {
        mark->SetAlpha(isSelected ? 1 : 0);
    }
    if (isSelected) {
        Show(progressSlider.get(), false);
    }
}

void StoreItemView::SetCanBeOpenForAds(bool canBeOpenForAds) {
    requiresUnlockForAds_ = canBeOpenForAds;
    Show(UnlockMarkImage.get(), canBeOpenForAds);
}

}  // namespace kivo
