#pragma once

#include "platform/ui/Text.h"

namespace kivo {

// An invisible area that receives touches: a text label without text.
class Touchable : public ui::Text {
  public:
    Touchable() { raycastTarget = true; }
};

}  // namespace kivo
