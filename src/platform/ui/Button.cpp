/*
 * Sends a pointer click and a call from code through the same check in Press, so onClick runs for
 * neither while Pressable is false.
 */
#include "platform/ui/Button.h"

namespace kivo::ui {

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

bool Pressable(const Button& button) {
    return button.isActiveAndEnabled() && button.IsInteractable();
}

bool Button::Press() {
    if (!Pressable(*this)) {
        return false;
    }
    onClick.Invoke();
    return true;
}

bool Click(Button& button) {
    return button.Press();
}

}  // namespace kivo::ui
