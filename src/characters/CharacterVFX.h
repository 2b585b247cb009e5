#pragma once

#include <map>
#include <vector>

#include "core/DeathType.h"
#include "core/Pool.h"
#include "platform/object/Component.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Ref.h"

namespace kivo {

class ParticleSystem;

// A pooled death effect for one way of dying.
struct DeathEffectData {
    DeathType type = DeathType::Normal;
    const ObjectTemplate* particleEffectTemplate = nullptr;
};

// Plays a racer's death effect: the skin's own effect for a plain death, a
// pooled copy of the type's effect (splash, flames, dust) where there is one.
class CharacterVFX final : public Component {
  public:
    // The current skin's death effect.
    Ref<ParticleSystem> defaultDeathEffect;
    std::vector<DeathEffectData> deathEffectsData;
    std::map<DeathType, Pool> pools;

    void ShowDeathEffect(DeathType type);
    void SetDeathVFX(ParticleSystem* effect);

    // Throws "defaultDeathEffect not set!" when the template gave no effect.
    void Awake() override;
    // The copies handed out and kept go with the racer.
    void OnDestroy() override;

  private:
    Routine ReturnAfter(Pool* pool, Ref<GameObject> instance, float duration);
};

}  // namespace kivo
