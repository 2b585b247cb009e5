#pragma once

#include <vector>

#include "platform/object/Component.h"

namespace kivo {

class Transform;

// The bot spawner of a block: its spawn points (child transforms of the
// spawner's object) and whether it also places the player's runner. Disabled
// in the block template; the level generator enables it on the copies chosen
// for bots. The spawning itself belongs to a subclass the game scene supplies
// through BlockTemplateBuilder::botSpawnerFactory.
class BotSpawner : public Component {
  public:
    std::vector<Transform*> spawnPoints;
    bool shouldPlaceCharacter = false;
    float chanceToSpawnBotOnEachPosition = 0.5f;
};

}  // namespace kivo
