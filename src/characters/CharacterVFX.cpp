/*
 * Plays death effects, either the skin's own or a copy borrowed from a pool for the type of death.
 * Awake builds the pools from deathEffectsData, and ShowDeathEffect picks an effect and restarts
 * it. ReturnAfter gives a borrowed copy back once its duration has passed, and OnDestroy removes
 * the copies along with the racer.
 */
#include "characters/CharacterVFX.h"

#include <stdexcept>

#include "platform/base/Enum.h"
#include "platform/base/Log.h"
#include "platform/object/Scene.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

void CharacterVFX::Awake() {
    if (!defaultDeathEffect) {
        throw std::runtime_error("defaultDeathEffect not set!");
    }
    for (const DeathEffectData& data : deathEffectsData) {
        if (!data.particleEffectTemplate) {
            throw std::invalid_argument("CharacterVFX: no particle effect template for " +
                                        std::string(EnumName(data.type)));
        }
        // The pool is built inside the map, and an existing key makes try_emplace report false, so
        // a repeated type fails here instead of being silently ignored.
        if (!pools.try_emplace(data.type, *data.particleEffectTemplate, &scene()).second) {
            throw std::invalid_argument("CharacterVFX: a second death effect for " +
                                        std::string(EnumName(data.type)));
        }
    }
}

void CharacterVFX::OnDestroy() {
    for (auto& [type, pool] : pools) {
        for (const auto& copies : {pool.spawnedObjects(), pool.freeObjects()}) {
            for (const Ref<GameObject>& copy : copies) {
                // A copy may already have been destroyed elsewhere, in which case its Ref yields
                // null.
                if (GameObject* o = copy.get()) {
                    scene().Destroy(o);
                }
            }
        }
    }
}

void CharacterVFX::SetDeathVFX(ParticleSystem* effect) {
    defaultDeathEffect = effect;
}

void CharacterVFX::ShowDeathEffect(DeathType type) {
    ParticleSystem* effect = nullptr;
    if (type == DeathType::Normal) {
        effect = defaultDeathEffect.get();
    } else if (auto it = pools.find(type); it != pools.end()) {
        GameObject& instance = it->second.Obtain();
        effect = instance.GetComponentInChildren<ParticleSystem>();
        instance.transform().SetPosition(transform().position());
        // A copy without a particle system gets a duration of 0, so it is handed back without a
        // lasting wait while the default effect plays instead.
        const float duration = effect ? effect->main.duration : 0;
        // The pool's address stays valid during the wait because std::map does not move its
        // elements.
        StartCoroutine(ReturnAfter(&it->second, &instance, duration));
    } else {
        Log::Info("No pool for triggered death effect " + std::string(EnumName(type)));
        effect = defaultDeathEffect.get();
    }
    if (!effect) {
        effect = defaultDeathEffect.get();
    }
    if (!effect) {
        return;
    }
    // A pooled copy may have played before, so leftover particles and the old play time are
    // cleared to start the effect from its beginning.
    effect->Stop(true);
    effect->Clear();
    effect->time = 0;
    effect->Play();
}

Routine CharacterVFX::ReturnAfter(Pool* pool, Ref<GameObject> instance, float duration) {
    co_await WaitForSeconds{duration};
    if (GameObject* o = instance.get()) {
        pool->Free(*o);
    }
}

}  // namespace kivo
