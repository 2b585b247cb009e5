#pragma once

#include "platform/object/Component.h"

namespace kivo {

// A trigger volume across the course: a runner passing it remembers where it
// was, and a later respawn puts it safeDistance ahead of that point.
class Checkpoint : public Component {
  public:
    float safeDistance = 10;

    float SafeDistance() const { return safeDistance; }
    void SetSafeDistance(float value) { safeDistance = value; }
};

}  // namespace kivo
