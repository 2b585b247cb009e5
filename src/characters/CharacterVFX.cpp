#include "characters/CharacterVFX.h"

#include "platform/base/Log.h"
#include "platform/object/GameObject.h"

namespace kivo {

void CharacterVFX::ShowDeathEffect(DeathType type) {
    Log::Info("{} shows the death effect {}", name(), EnumName(type));
}

}  // namespace kivo
