#pragma once

#include "platform/object/Component.h"

namespace kivo {

// The control tips shown over the course when a race starts.
class GameControlTipsView : public Component {
  public:
    // Shows the tips, and hides them after `duration` seconds.
    void ShowTips(float duration);

  private:
    Routine HideAfter(float duration);
};

}  // namespace kivo
