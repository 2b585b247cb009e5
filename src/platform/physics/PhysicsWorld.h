#pragma once

#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Scene.h"
#include "platform/physics/Physics.h"

namespace kivo {

class Collider;
class Joint;
class Rigidbody;

// The physics of one scene (reached with scene.GetSystem<PhysicsWorld>()).
//
// Each step: bodies and static colliders moved by code are brought to their
// transforms, pending MovePosition/MoveRotation are applied, the simulation
// advances by exactly one fixed step, the transforms of non-kinematic bodies
// are set from it, and then the trigger and contact events are sent: the
// pairs of colliders touching now (within kContactMargin) are compared with
// those of the step before. Each event goes to the components on the
// collider's object and, when different, on its body's object.
//
// Every pair that began touching in the step is announced to both sides, even
// when the first side's callback switches one of the colliders off (while the
// objects exist). A collider that leaves the world (disabled, hidden,
// destroyed) ends its trigger overlaps at once: the colliders it overlapped
// get OnTriggerExit while it can still be read, after both sides have heard
// the enter of a pair that began in the same step. Pairs that end because a
// body stopped detecting collisions end at the next step.
//
// A non-kinematic body that has stayed nearly still for a while falls asleep
// and costs the step (almost) nothing; its touching pairs go on. Whatever
// moves it, moves or removes what it rests on, or pushes it (an awake body or
// a kinematic one) wakes it; what moves on a layer it ignores does not.
class PhysicsWorld : public SceneSystem {
  public:
    // Surfaces closer than this count as touching (a smaller margin makes a
    // body sliding along a surface flicker in and out of contact).
    static constexpr float kContactMargin = 0.02f;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& value);

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                 QueryTriggerInteraction triggers) const;
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers) const;

    // Objects in the simulation (for tests and the developer overlay).
    int simulatedBodyCount() const;
    int staticColliderCount() const;
    int collisionObjectCount() const;
    // Pairs of colliders touching after the last step.
    int touchingPairCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;

    // The parts of the world, each in its own file pair. They are nested so
    // that they share the world's access to the components' internals.
    struct BulletWorld;    // the Bullet objects and the pair filter
    class SleepTracker;    // who sleeps, waking neighbours
    class BodyRegistry;    // colliders and bodies: shapes, flags, placement
    class JointRegistry;   // joints and their constraints
    class StepSync;        // transforms and simulation around the step
    class ContactTracker;  // touching pairs and their events
    class RayQuery;        // ray casts
    struct Parts;

    // The components' side of the world.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void RefreshBody(Rigidbody& b);
    void ApplyMassAndFlags(Rigidbody& b);
    void ApplyGravity(Rigidbody& b);
    void ApplyFactors(Rigidbody& b);
    void Teleport(Rigidbody& b, const Vector3& position, const Quaternion& rotation);
    void Wake(Rigidbody& b);
    // A body was put to sleep by code.
    void BodyFellAsleep(Rigidbody& b);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void RefreshJoint(Joint& j);

    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Parts> parts_;
};

}  // namespace kivo
