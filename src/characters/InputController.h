#pragma once

#include "platform/object/Component.h"

namespace kivo {

// The player's touch steering. Holds the one-shot start press armed by the
// start control.
class InputController : public Component {
  public:
    bool OnStartPressed() const { return onStartPressed; }
    void SetOnStartPressed(bool value) { onStartPressed = value; }

    bool onStartPressed = false;
};

}  // namespace kivo
