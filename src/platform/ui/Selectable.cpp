/*
 * Tracks the pointers over and pressing a control and tints its graphic to match. The event
 * handlers and setters record raw facts, currentState reduces them to one state, and UpdateVisual
 * applies that state's colour. LateUpdate applies it again to pick up changes that come without an
 * event, such as a new value of interactable.
 */
#include "platform/ui/Selectable.h"

#include "platform/object/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace kivo::ui {

bool Selectable::IsInteractable() const {
    return interactable && GroupInteractable(gameObject());
}

// The order of the tests is the priority: a selected control that is being pressed shows Pressed,
// and Disabled hides all the others.
SelectionState Selectable::currentState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    // A press dragged off the control stops showing as pressed, and shows again if the pointer
    // returns while still down.
    if (isPointerDown() && isPointerInside()) {
        return SelectionState::Pressed;
    }
    if (selected_) {
        return SelectionState::Selected;
    }
    if (focused_) {
        return SelectionState::Focused;
    }
    if (isPointerInside()) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
    UpdateVisual();
}

void Selectable::OnEnable() {
    UpdateVisual();
}

void Selectable::OnDisable() {
    // Emptied so that an earlier hover or press does not show when the control is enabled again.
    // Focus and selection are kept.
    hovering_.clear();
    pressing_.clear();
    UpdateVisual();
}

void Selectable::LateUpdate() {
    UpdateVisual();
}

void Selectable::UpdateVisual() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) {
        return;
    }
    switch (currentState()) {
        case SelectionState::Normal:
            g->SetStateTint(colors.normalColor);
            break;
        case SelectionState::Highlighted:
            g->SetStateTint(colors.highlightedColor);
            break;
        case SelectionState::Pressed:
            g->SetStateTint(colors.pressedColor);
            break;
        case SelectionState::Selected:
            g->SetStateTint(colors.selectedColor);
            break;
        case SelectionState::Focused:
            g->SetStateTint(colors.focusedColor);
            break;
        case SelectionState::Disabled:
            g->SetStateTint(colors.disabledColor);
            break;
    }
}

void Selectable::OnPointerEnter(const PointerEventData& data) {
    // Kept by pointer id: with two fingers on the control, one leaving does not end the hover.
    hovering_.insert(data.pointerId);
    UpdateVisual();
}

void Selectable::OnPointerExit(const PointerEventData& data) {
    hovering_.erase(data.pointerId);
    UpdateVisual();
}

void Selectable::OnPointerDown(const PointerEventData& data) {
    // A press that starts while the control is disabled is not recorded, so enabling it midway
    // does not show it as pressed.
    if (IsInteractable()) {
        pressing_.insert(data.pointerId);
    }
    UpdateVisual();
}

void Selectable::OnPointerUp(const PointerEventData& data) {
    // Done even when not interactable, so a press begun before disabling still ends.
    pressing_.erase(data.pointerId);
    UpdateVisual();
}

void Selectable::SetFocused(bool focused) {
    focused_ = focused;
    // A target graphic of its own (a button's face) also stands out a little
    // while focused; the control's own object keeps the scale others give it.
    if (Graphic* g = targetGraphic.get(); g && &g->gameObject() != &gameObject()) {
        const float s = focused ? kFocusedScale : 1;
        // Sets the scale outright rather than multiplying, so repeated calls do not add up.
        g->transform().SetLocalScale({s, s, 1});
    }
    UpdateVisual();
}

void Selectable::SetSelected(bool selected) {
    selected_ = selected;
    UpdateVisual();
}

}  // namespace kivo::ui
