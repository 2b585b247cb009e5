/*
 * Turns an EndGame event into a delayed respawn. OnEndGame picks the delay, notes the due time in
 * due_ and starts ContinueGameFor, which waits, respawns the character and announces it.
 * RespawnTimeLeft reads the same map, so a countdown can follow the wait.
 */
#include "match/RespawnablesManager.h"

#include <algorithm>

#include "characters/AIController.h"
#include "characters/Character.h"
#include "characters/Respawnable.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kivo {

void RespawnablesManager::Start() {
    GameEventsSystem<GameLoopEvent, Character*>::Instance().Subscribe(
        GameLoopEvent::EndGame, {this, &RespawnablesManager::OnEndGame}, true);
}

void RespawnablesManager::Respawn(Character* character, bool instantly) {
    if (!character) {
        return;
    }
    if (Respawnable* respawnable = character->GetComponent<Respawnable>()) {
        respawnable->Respawn(instantly);
    }
}

void RespawnablesManager::OnEndGame(Character* character) {
    if (!character) {
        return;
    }
    float delay = character->GetComponent<AIController>() ? settings.botRespawnDelay
                                                          : settings.characterRespawnTimer;
    // Respawns whose routine was stopped (a level jump) are not waiting any more.
    const double now = Time::timeAsDouble();
    std::erase_if(due_, [now](const auto& entry) { return entry.second < now; });
    // A further death of the same character overwrites its due time.
    due_[character] = now + delay;
    StartCoroutine(ContinueGameFor(Ref<Character>(character), delay));
}

float RespawnablesManager::RespawnTimeLeft(const Character* character) const {
    auto it = due_.find(character);
    if (it == due_.end()) {
        return -1;
    }
    // The due time can pass shortly before the routine resumes; clamping to 0 keeps negative
    // results for characters that are not waiting.
    return std::max(0.0f, static_cast<float>(it->second - Time::timeAsDouble()));
}

Routine RespawnablesManager::ContinueGameFor(Ref<Character> character, float delay) {
    // Kept as the map key because the Ref may be empty after the wait; the pointer is only
    // compared, not dereferenced.
    const Character* key = character.get();
    co_await WaitForSeconds{delay};
    // Erased before the null check, so a character that is gone leaves no entry behind.
    due_.erase(key);
    Character* c = character.get();
    if (!c) {
        co_return;
    }
    if (Respawnable* respawnable = c->GetComponent<Respawnable>()) {
        respawnable->Respawn(false);
    }
    if (AIController* driver = c->GetComponent<AIController>()) {
        driver->Reset();
    }
    // Raised last, after the respawn call and the driver's reset.
    GameEventsSystem<GameLoopEvent, Character*>::Instance().Raise(GameLoopEvent::CharacterRespawned,
                                                                  c);
}

}  // namespace kivo
