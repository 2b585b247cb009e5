#include "match/RespawnablesManager.h"

#include "characters/Character.h"
#include "core/GameEventsSystem.h"
#include "match/GameLoop.h"
#include "match/Respawnable.h"

namespace kivo {

void RespawnablesManager::Start() {
    GameEventsSystem<GameLoopEvent, Character*>::Instance().Subscribe(
        GameLoopEvent::EndGame, {this, &RespawnablesManager::OnEndGame}, true);
}

void RespawnablesManager::Respawn(Character* character, bool instantly) {
    if (!character) {
        return;
    }
    if (Respawnable* respawnable = character->GetRespawnable()) {
        respawnable->Respawn(instantly);
    }
}

void RespawnablesManager::OnEndGame(Character* character) {
    if (!character) {
        return;
    }
    float delay = character->IsBotController() ? botRespawnDelay : characterRespawnTimer;
    StartCoroutine(ContinueGameFor(Ref<Character>(character), delay));
}

Routine RespawnablesManager::ContinueGameFor(Ref<Character> character, float delay) {
    co_await WaitForSeconds{delay};
    Character* c = character.get();
    if (!c) {
        co_return;
    }
    if (Respawnable* respawnable = c->GetRespawnable()) {
        respawnable->Respawn(false);
    }
    GameEventsSystem<GameLoopEvent, Character*>::Instance().Raise(GameLoopEvent::CharacterRespawned,
                                                                  c);
}

}  // namespace kivo
