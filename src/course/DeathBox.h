#pragma once

#include "core/DeathType.h"
#include "platform/object/Component.h"

namespace kivo {

// A deadly volume: a runner that enters it dies with the box's type.
class DeathBox final : public Component {
  public:
    DeathType type = DeathType::Water;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kivo
