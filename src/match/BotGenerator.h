#pragma once

#include <vector>

#include "course/BotSpawner.h"
#include "platform/object/Ref.h"

namespace kivo {

class Character;
struct CharacterTemplate;

// The bot spawner of a course block: before its first frame it places the
// player's runner on one of its spawn points (when asked to) and fills the
// others, each with a set chance, with bots whose looks rotate through the
// characters other than the player's. Destroys its bots with it.
class BotGenerator : public BotSpawner {
  public:
    std::vector<const CharacterTemplate*> botTemplates;
    std::vector<Ref<Character>> spawnedBots;
    // Rotation over the bot templates, shared by every spawner for the run.
    static inline int currentBotTypeIndex = 0;
    // Spacing of the extra rows of a set field (GameManagerSettings::debugFieldBots).
    static constexpr float kFieldRowStep = 3.5f;

    void Start() override;
    void OnDestroy() override;

  private:
    const CharacterTemplate* NextBotTemplate() const;
};

}  // namespace kivo
