/*
 * Sets the label's text once at Start, rejecting an empty key before it looks for the label, which
 * may be absent.
 */
#include "core/LocalizedLabel.h"

#include <stdexcept>

#include "platform/object/GameObject.h"
#include "platform/ui/Text.h"

namespace kivo {

void LocalizedLabel::Start() {
    if (localization.key.empty()) {
        throw std::invalid_argument("Attemted to use localized text with empty key.");
    }
    if (auto* label = GetComponent<ui::Text>()) {
        label->text = LocalizationManager::Text(localization.key);
    }
}

}  // namespace kivo
