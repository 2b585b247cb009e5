#pragma once

#include "course/BlockDesign.h"

namespace kivo {

class GameObject;

// What the player sees of a block's pieces: meshes in the piece's colour (or
// its kind's own) on children named "Look..." of the piece's object, so they
// move, hide and go with it. The colliders are the builder's business.
namespace block_looks {

void AddTable(GameObject& piece, const TableDesign& design);
// One mesh per shape; deadly obstacles glow.
void AddObstacle(GameObject& piece, const ObstacleDesign& design);
void AddSponge(GameObject& piece, const SpongeDesign& design);
// On the jewel's view, which is hidden when the jewel is collected.
void AddJewel(GameObject& view, const JewelDesign& design);
// A stripe across the course at the foot of the volume.
void AddCheckpoint(GameObject& piece, const CheckpointDesign& design);
// Only coloured volumes show (water, lava, zapper strips); a plain drop is the
// empty space under the course.
void AddDeathBox(GameObject& piece, const DeathBoxDesign& design);
// A chequered line at the foot of the volume.
void AddFinishingTable(GameObject& piece, const FinishingTableDesign& design);

}  // namespace block_looks

}  // namespace kivo
