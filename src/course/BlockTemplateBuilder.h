#pragma once

#include <functional>
#include <memory>

#include "course/BlockDesign.h"
#include "platform/object/ObjectTemplate.h"

namespace kivo {

class BotSpawner;
class GameObject;

// Builds block templates from their authored layout: a root carrying
// BlockRoot and a disabled box collider of the block's size (its z size is the
// block's length), and one named child per piece at its local pose carrying
// the piece's data component, its colliders and its working parts:
//   table                       solid box on TABLE_LAYER
//   obstacle                    Obstacle and one collider per shape on
//                               OBSTACLE_LAYER (TABLE_LAYER for ground that
//                               runners stand on; a cylinder as slices, each an
//                               Obstacle too); when it moves, a kinematic body
//                               and the ObstacleAnimator that moves it
//   sponge                      Sponge, a trigger volume around a solid box on
//                               a damped body that runners shove aside, and its
//                               puff (a ParticleSystem beside them)
//   jewel                       Jewel, a kinematic body and its collect burst (a
//                               ParticleSystem), and a child "View" carrying the
//                               trigger box and the standing glitter
//   checkpoint, death box,      Checkpoint, DeathBox, FinishingTable on a
//   finishing table             trigger box; the table's first burst beside
//                               them, its second on a child "FinishingEffect2"
//   bot spawner                 BotSpawner, disabled, one child per spawn point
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
