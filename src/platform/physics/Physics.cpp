/*
 * Gives static access to the physics world of the running engine's scene, and lets hits and
 * collisions lead back to their objects. Each call looks the world up afresh through world() and
 * passes its arguments on, so no pointer is held when the engine or scene changes. Without an
 * engine, queries find nothing and setters do nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace kivo {

// A hit that was never filled in has a null collider, and the three lookups then give null as
// well.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

Transform* Collision::transform() const {
    return gameObject ? &gameObject->transform() : nullptr;
}

PhysicsWorld* Physics::world() {
    Engine* engine = Engine::current();
    return engine ? &engine->scene().GetSystem<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, RaycastHit* hit, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // The && stops at a null world, so the call returns false and leaves `hit` as the caller
    // passed it.
    return w && w->Raycast(Ray(origin, direction), maxDistance, layerMask, hit, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w && w->Raycast(ray, maxDistance, layerMask, hit, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w ? w->RaycastAll(Ray(origin, direction), maxDistance, layerMask, triggers)
             : std::vector<RaycastHit>{};
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = world();
    // Without an engine there is no world to ask, so callers get ordinary downward gravity rather
    // than zero.
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& value) {
    if (PhysicsWorld* w = world()) {
        w->SetGravity(value);
    }
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = world()) {
        w->IgnoreLayerCollision(layer1, layer2, ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = world();
    // False without an engine, which matches the rule that layers collide unless told otherwise.
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace kivo
