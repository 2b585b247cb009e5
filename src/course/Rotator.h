#pragma once

#include "platform/object/Component.h"

namespace kivo {

// Spins its object about its own up axis; a look only, still without a renderer.
class Rotator : public Component {
  public:
    Rotator() { MarkVisualOnly(); }

    // Degrees per second.
    float RotationSpeed = 1;

    void Update() override;
};

}  // namespace kivo
