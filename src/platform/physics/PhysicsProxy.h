#pragma once

#include <vector>

namespace kivo {

class Collider;
class Rigidbody;

// What the physics world needs to know about one of its collision objects
// while filtering pairs and rays. Owned by the collider or body it describes.
struct PhysicsProxy {
    enum class Kind { StaticCollider, BodyTrigger, Body };

    Kind kind = Kind::StaticCollider;
    Collider* collider = nullptr;  // StaticCollider, BodyTrigger
    Rigidbody* body = nullptr;     // Body, BodyTrigger
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // belongs to a simulated, non-kinematic body
    // Body: the colliders of its shape, by child index (one entry when the
    // shape is a single collider's).
    const std::vector<Collider*>* shapeColliders = nullptr;
};

}  // namespace kivo
