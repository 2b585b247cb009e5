#pragma once

#include "platform/object/ObjectTemplate.h"

namespace kivo {

class GameObject;

// Dresses a built block with its look: every piece object under `root` that
// carries a piece component gets a `MeshParts` of meshes sized from the same
// data as its colliders (a jewel's on its view), so moving pieces carry their
// look with them; a part that pulses by itself is a child object of its own.
// Tables take the next tint of a pastel cycle, so neighbouring blocks read apart.
void AddBlockVisuals(GameObject& root);

// One background piece for the scenery strip: soft hills, floating islands and
// clouds well away from the course, on a root whose box collider (disabled)
// gives the piece's length along z.
const ObjectTemplate& SceneryTemplate();

}  // namespace kivo
