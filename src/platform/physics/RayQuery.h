#pragma once

#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace kivo {

// Ray casts against a PhysicsWorld's colliders: the layer mask and the
// trigger rule pick the colliders a ray sees, and a body's colliders are told
// apart by the child of its shape that was hit.
class PhysicsWorld::RayQuery {
  public:
    explicit RayQuery(BulletWorld& bullet) : bullet_(bullet) {}

    bool Closest(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                 QueryTriggerInteraction triggers) const;
    // Nearest first.
    std::vector<RaycastHit> All(const Ray& ray, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers) const;

  private:
    BulletWorld& bullet_;
};

}  // namespace kivo
