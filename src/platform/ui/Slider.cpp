/*
 * Keeps a number inside a range and shows it through the anchors of a fill and a handle. Pointer
 * presses and drags become a fraction of the track, which is flipped for reversed directions and
 * mapped to a value. All value changes end in Set, which clamps, stores, redraws and then
 * notifies, so a handler already sees the new value and layout.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace kivo::ui {

float Slider::ClampValue(float v) const {
    // The bounds may be given in either order; std::clamp needs the lower one first.
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) {
        v = std::round(v);
    }
    return v;
}

void Slider::Set(float v, bool notify) {
    float clamped = ClampValue(v);
    // Compares after clamping and rounding: with whole numbers, dragging from 3.1 to 3.4 stays at
    // 3 and notifies nobody.
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as the start.
    if (minValue_ == maxValue_) {
        return 0;
    }
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Set returns early when the value is unchanged, yet its position still moves: 5 in 0..10 sits
    // at 0.5, in 4..10 at about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        if (reversed) {
            fill->anchorMin[axis] = 1 - t;
        } else {
            fill->anchorMax[axis] = t;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        float at = reversed ? 1 - t : t;
        // Equal anchors on the main axis pin the handle to one point; the other axis stays
        // stretched across the parent.
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    // The track is the handle's or fill's parent, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get()) {
        track = h->parentRect();
    } else if (RectTransform* f = fillRect.get()) {
        track = f->parentRect();
    }
    Rect r = (track ? *track : RectOf(*this)).screenRect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float length = horizontal ? r.width : r.height;
    if (length <= 0) {
        return;
    }
    float t = horizontal ? (screenPoint.x - r.x) / length : (screenPoint.y - r.y) / length;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) {
        t = 1 - t;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) {
        SetFromPointer(data.position);
    }
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) {
        SetFromPointer(data.position);
    }
}

}  // namespace kivo::ui
