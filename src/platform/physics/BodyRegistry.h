#pragma once

#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace kivo {

class GameObject;

// The colliders and bodies of a PhysicsWorld: which body each collider
// belongs to, their Bullet objects and shapes, a body's mass, flags, gravity
// and constraints, and where its triggers sit.
//
// A body's non-trigger colliders make its shape (one shape as it is, several
// in a compound); each trigger on a body is an object of its own that moves
// with it; a collider without a body is a static object. A collider left
// without a body waits until the world is next read (the step, a ray, a
// count) before it becomes static, so that one whose body comes later (a body
// enabled after its colliders) or that goes with its body (a destroyed
// hierarchy) never enters the world as static on the way.
class PhysicsWorld::BodyRegistry {
  public:
    BodyRegistry(PhysicsWorld& world, BulletWorld& bullet, SleepTracker& sleep,
                 JointRegistry& joints)
        : world_(world), bullet_(bullet), sleep_(sleep), joints_(joints) {}

    // Colliders.
    void AddCollider(Collider& c);
    // False when the collider was not in this world.
    bool RemoveCollider(Collider& c);
    // Its shape, trigger flag, layer or scale changed: built again.
    void ColliderChanged(Collider& c);

    // Bodies.
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    // Puts the body in the simulation or takes it out, as its settings say.
    void RefreshBody(Rigidbody& b);
    void ApplyMassAndFlags(Rigidbody& b);
    void ApplyGravity(Rigidbody& b);
    void ApplyFactors(Rigidbody& b);
    // Moves the body's triggers to its pose; they sleep with it.
    void PlaceTriggers(Rigidbody& b);
    void Teleport(Rigidbody& b, const Vector3& position, const Quaternion& rotation);
    // The frozen bodies the sleep tracker was told to thaw become simulated
    // and awake, and with each the frozen bodies jointed to it.
    void ThawFrozen();

    // Colliders waiting to become static become static.
    void PlaceWaiting();

    // The world goes away: every body and collider is left without a world.
    void ReleaseAll();

    const std::vector<Collider*>& statics() const { return statics_; }
    // Parents first.
    const std::vector<Rigidbody*>& liveBodies() const { return liveBodies_; }

  private:
    Rigidbody* FindBody(const Collider& c) const;
    void Attach(Collider& c);
    // Attach, or wait to become static.
    void AttachLater(Collider& c);
    // `rebuild`: a body's shape is built again without it at once (else its
    // caller sees to the shape).
    void Detach(Collider& c, bool rebuild = true);
    void MakeStatic(Collider& c);
    // A body losing a collider as both are destroyed keeps no shape until it
    // leaves; if it stays (a hook took it out of the destroyed hierarchy), its
    // shape is built again before the world is next read.
    void LeaveShapeless(Rigidbody& b);
    void Wait(Collider& c);
    void StopWaiting(Collider& c);
    // `rebuild`: the body's shape is built again at once (else its caller does).
    void AttachToBody(Collider& c, Rigidbody& body, bool rebuild = true);
    void UpdateColliderProxy(Collider& c);
    // The colliders at and below `o` that `b` takes when it is added: those
    // not on a body further down, nor already on `b`.
    void CollectClaimed(GameObject& o, const Rigidbody& b, bool isRoot,
                        std::vector<Collider*>& out) const;
    void EnterWorld(Rigidbody& b);
    // In place: it enters again at once where it is (its settings changed).
    void LeaveWorld(Rigidbody& b, bool inPlace = false);
    void RebuildShape(Rigidbody& b);

    PhysicsWorld& world_;
    BulletWorld& bullet_;
    SleepTracker& sleep_;
    JointRegistry& joints_;
    std::vector<Collider*> statics_;      // colliders without a body
    std::vector<Collider*> waiting_;      // colliders without a body, not yet static (or null)
    size_t waitingCount_ = 0;             // the non-null entries of waiting_
    std::vector<Rigidbody*> bodies_;      // enabled bodies
    std::vector<Rigidbody*> liveBodies_;  // bodies in the simulation, parents first
    std::vector<Rigidbody*> shapeless_;   // bodies whose shape waits to be built again
};

}  // namespace kivo
