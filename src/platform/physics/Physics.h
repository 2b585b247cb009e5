#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/Ray.h"

namespace kivo {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;

    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

// Queries and settings of the running scene's physics world.
class Physics {
  public:
    static constexpr int kAllLayers = -1;
    // Rays longer than this are cut to it.
    static constexpr float kMaxRayDistance = 10000.0f;

    // The nearest collider on a layer of `layerMask` (a sum of 1 << layer)
    // that the ray meets within maxDistance; triggers only when asked.
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kMaxRayDistance, int layerMask = kAllLayers,
                        RaycastHit* hit = nullptr,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance = kMaxRayDistance,
                        int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every collider the ray meets, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kMaxRayDistance,
        int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    static Vector3 gravity();
    static void SetGravity(const Vector3& value);

    // Layers collide with each other unless told otherwise (rays are not affected).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // The world of the running engine's scene, or null without an engine.
    static PhysicsWorld* world();
};

}  // namespace kivo
