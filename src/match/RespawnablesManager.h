#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class Character;

// Answers a racer's death with a respawn after a delay.
class RespawnablesManager : public Component {
  public:
    float characterRespawnTimer = 5;
    float botRespawnDelay = 10;

    // Respawns at once; at the start position when `instantly`.
    void Respawn(Character* character, bool instantly);

    void Start() override;

  private:
    void OnEndGame(Character* character);
    Routine ContinueGameFor(Ref<Character> character, float delay);
};

}  // namespace kivo
