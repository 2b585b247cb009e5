#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kivo::ui {

// A control that calls its onClick handlers when the player taps it (down and
// up on it without dragging away), while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<> onClick;
    // The screen's main action: submit (Return, Space, a pad's A) presses it
    // while no button has the focus and it can be pressed.
    bool isDefault = false;

    void OnPointerClick(const PointerEventData& data) override;
    // Calls the handlers when the button is active, enabled and interactable;
    // returns whether it did.
    bool Press();
};

// Whether the player can press it now: active, enabled and interactable.
bool Pressable(const Button& button);

// Presses a button as the player would (without hit testing): returns false,
// doing nothing, when the player could not press it (hidden, disabled or not
// interactable).
bool Click(Button& button);

}  // namespace kivo::ui
