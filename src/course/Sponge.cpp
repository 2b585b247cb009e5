/*
 * Replays one particle effect on trigger entry and exit, each behind its own flag; with no effect
 * set, both do nothing.
 */
#include "course/Sponge.h"

namespace kivo {

void Sponge::OnTriggerEnter(Collider&) {
    if (shouldPlayEffectOnEnter) {
        if (ParticleSystem* effect = interactionEffect.get()) {
            effect->Play();
        }
    }
}

void Sponge::OnTriggerExit(Collider&) {
    if (shouldPlayEffectOnExit) {
        if (ParticleSystem* effect = interactionEffect.get()) {
            effect->Play();
        }
    }
}

}  // namespace kivo
