#pragma once

#include "platform/object/Component.h"

namespace kivo {

// Spins its object about its own up axis.
class Rotator : public Component {
  public:
    // Degrees per second.
    float RotationSpeed = 1;

    void Update() override;
};

}  // namespace kivo
