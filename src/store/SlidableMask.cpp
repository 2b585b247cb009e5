/*
 * Turns a progress into the position of the mask and shifts its picture back by the same amount.
 * Awake captures the resting positions and SetProgress computes from those, so repeated calls add
 * up no drift. Awake has to run before SetProgress, which uses rectTransform_ unchecked.
 */
#include "store/SlidableMask.h"

#include <algorithm>

#include "platform/object/GameObject.h"

namespace kivo {

void SlidableMask::Awake() {
    rectTransform_ = &ui::RectOf(*this);
    const Vector2 rest = rectTransform_->anchoredPosition;
    farTop_ = {rest.x, rest.y, 0};
    farBottom_ = {rest.x, rest.y - rectTransform_->size().y, 0};
    if (ui::RectTransform* picture = revealed.get()) {
        revealedRest_ = picture->anchoredPosition;
    }
    if (ui::Slider* s = slider.get()) {
        s->gameObject().SetActive(debugModeEnabled);
        if (debugModeEnabled) {
            s->onValueChanged.AddListener([this](float value) { SetProgress(value); });
        }
    }
}

// The slider's value sets the position here even with debugModeEnabled off, replacing a progress
// set before Start.
void SlidableMask::Start() {
    if (ui::Slider* s = slider.get()) {
        SetProgress(s->value());
    }
}

void SlidableMask::SetProgress(float progess) {
    const float t = std::clamp(progess, 0.0f, 1.0f);
    const Vector3 at = farBottom_ + (farTop_ - farBottom_) * t;
    ui::RectTransform& rect = *rectTransform_;
    // With a height of 200 and progress 0.25 the window sits 150 below rest: shift.y is -150 and
    // the picture goes up 150 inside it.
    const Vector2 shift{at.x - farTop_.x, at.y - farTop_.y};
    rect.anchoredPosition = {at.x, at.y};
    if (ui::RectTransform* picture = revealed.get()) {
        picture->anchoredPosition = {revealedRest_.x - shift.x, revealedRest_.y - shift.y};
    }
}

}  // namespace kivo
