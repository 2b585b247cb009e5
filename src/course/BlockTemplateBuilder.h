#pragma once

#include <functional>
#include <memory>

#include "course/BlockDesign.h"
#include "platform/object/ObjectTemplate.h"

namespace kivo {

class BotSpawner;
class GameObject;

// Builds block templates from their authored layout: a root carrying
// BlockRoot with the block's size, and one named child per piece at its local
// pose, carrying the piece's data component (BotSpawner for bot spawners,
// disabled, with one child transform per spawn point) and the piece's working
// parts: tables are static boxes on TABLE_LAYER; obstacles carry Obstacle and
// their shapes on OBSTACLE_LAYER, and when they move a kinematic body and an
// ObstacleAnimator; sponges are damped bodies with a volume; jewels,
// checkpoints, death boxes and finishing tables are trigger volumes.
class BlockTemplateBuilder {
  public:
    static constexpr int OBSTACLE_LAYER = 10;
    static constexpr int TABLE_LAYER = 11;

    // Adds the bot spawner component to a spawner's object. The default adds a
    // plain BotSpawner; the game scene supplies one that spawns bots.
    using BotSpawnerFactory = std::function<BotSpawner&(GameObject& spawnerObject)>;
    BotSpawnerFactory botSpawnerFactory;

    ObjectTemplate Build(std::shared_ptr<const BlockDesign> design) const;

    // Fills `root` (a new, empty object) with the block.
    void BuildInto(GameObject& root, const BlockDesign& design) const;
};

}  // namespace kivo
