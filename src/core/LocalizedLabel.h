#pragma once

#include "core/LocalizationManager.h"
#include "platform/object/Component.h"

namespace kivo {

// Fills the text label on its object with the localized text of
// localization.key before its first frame (once; later changes of the table
// are not followed). An empty key is an error and the label keeps its text.
class LocalizedLabel : public Component {
  public:
    LocalizationItem localization;

    void Start() override;
};

}  // namespace kivo
