#pragma once

#include <vector>

#include "characters/CharacterVFX.h"
#include "platform/ui/Color.h"

namespace kivo {

class ParticleSystem;

// The racers' pooled death effects, one template per way of dying that has
// its own look: a splash for Water, flames for Fire, a puff of dust for Fall.
// The templates live for the whole run of the application.
const ObjectTemplate& DeathEffectTemplate(DeathType type);
// The deathEffectsData every racer template carries.
std::vector<DeathEffectData> RacerDeathEffects();

// Sets up a skin's own death effect: a one-shot burst of bits in `color`.
void SetupDeathBurst(ParticleSystem& effect, const Color& color);

}  // namespace kivo
