#pragma once

#include "characters/DeathType.h"
#include "platform/object/Component.h"

namespace kivo {

// A racer's death effects, chosen by how it died.
class CharacterVFX : public Component {
  public:
    void ShowDeathEffect(DeathType type);
};

}  // namespace kivo
