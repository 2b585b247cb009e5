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
// the piece's data component and its colliders:
//   table                       solid box on TABLE_LAYER
//   obstacle                    one collider per shape on OBSTACLE_LAYER, and a
//                               kinematic body when it moves
//   sponge, jewel, checkpoint,  trigger box
//   death box, finishing table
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
