/*
 * Ends the race for whoever enters the trigger. The game manager's player character sets off both
 * effects, where present, and raises LevelCompleted; any other entry raises BotLevelCompleted.
 */
#include "course/FinishingTable.h"

#include "characters/Character.h"
#include "core/GameEventsSystem.h"
#include "core/LevelData.h"
#include "match/GameManager.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

namespace kivo {

void FinishingTable::OnTriggerEnter(Collider& other) {
    Character* runner = other.gameObject().GetComponent<Character>();
    GameManager* manager = GameManager::Instance();
    auto& bus = GameEventsSystem<LevelSystemEvent, Character*>::Instance();
    // Testing runner first keeps a collider without a Character from matching a player character
    // that is null.
    if (runner && manager && runner == manager->PlayerCharacter()) {
        if (ParticleSystem* effect = finishingEffect1.get()) {
            effect->Play();
        }
        if (ParticleSystem* effect = finishingEffec2.get()) {
            effect->Play();
        }
        bus.Raise(LevelSystemEvent::LevelCompleted, runner);
    } else {
        bus.Raise(LevelSystemEvent::BotLevelCompleted, runner);
    }
}

}  // namespace kivo
