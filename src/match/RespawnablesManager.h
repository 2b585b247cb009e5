#pragma once

#include <map>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class Character;

// RespawnablesManager's tuning values; a scene reads them from its tuning file's
// "RespawnablesManager" section.
struct RespawnablesManagerSettings {
    float characterRespawnTimer = 5;
    float botRespawnDelay = 10;

    template <typename Fields>
    void Describe(Fields& field) {
        field("characterRespawnTimer", characterRespawnTimer);
        field("botRespawnDelay", botRespawnDelay);
    }
};

// Answers a racer's death with a respawn after a delay.
class RespawnablesManager : public Component {
  public:
    RespawnablesManagerSettings settings;

    // Respawns at once; at the start position when `instantly`.
    void Respawn(Character* character, bool instantly);
    // Seconds until the dead `character` is put back; negative when no
    // respawn of it is waiting.
    float RespawnTimeLeft(const Character* character) const;

    void Start() override;

  private:
    void OnEndGame(Character* character);
    Routine ContinueGameFor(Ref<Character> character, float delay);

    // When each waiting respawn is due, in game time.
    std::map<const Character*, double> due_;
};

}  // namespace kivo
