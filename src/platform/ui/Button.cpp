#include "platform/ui/Button.h"

namespace kivo::ui {

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

bool Click(Button& button) {
    return button.Press();
}

}  // namespace kivo::ui
