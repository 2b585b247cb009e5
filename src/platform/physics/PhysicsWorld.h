#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Ref.h"
#include "platform/object/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

class btCollisionObject;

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
// a kinematic one) wakes it.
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
    int simulatedBodyCount() const { return static_cast<int>(liveBodies_.size()); }
    int staticColliderCount() const { return static_cast<int>(statics_.size()); }
    int collisionObjectCount() const;
    // Pairs of colliders touching after the last step.
    int touchingPairCount() const { return static_cast<int>(active_.size()); }

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    struct Impl;

    struct ActivePair {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
        // Its enter event has reached a's side / b's side.
        bool announcedA;
        bool announcedB;
    };
    struct Touch {
        uint64_t key;
        Collider* a;
        Collider* b;
        int manifold;
        bool trigger;
        bool aIsBody0;  // a is on the manifold's first object
    };
    struct Event {
        enum class Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
        uint64_t key;
        Ref<Collider> a;
        Ref<Collider> b;
        Collision forA;  // contacts (CollisionEnter), as seen from a
        Collision forB;
        bool toA = true;  // TriggerExit: the side heard the enter
        bool toB = true;
    };

    // Colliders.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool notify = true);
    void ColliderChanged(Collider& c);
    void Attach(Collider& c);
    void Detach(Collider& c);
    void MakeStatic(Collider& c);
    void AttachToBody(Collider& c, Rigidbody& body);
    Rigidbody* FindBody(const Collider& c) const;
    void UpdateColliderProxy(Collider& c);

    // Bodies.
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void RefreshBody(Rigidbody& b);
    void EnterWorld(Rigidbody& b);
    void LeaveWorld(Rigidbody& b);
    void RebuildShape(Rigidbody& b);
    void ApplyMassAndFlags(Rigidbody& b);
    void ApplyGravity(Rigidbody& b);
    void ApplyFactors(Rigidbody& b);
    void PlaceTriggers(Rigidbody& b);
    void Teleport(Rigidbody& b, const Vector3& position, const Quaternion& rotation);

    // Joints.
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void WakeJoint(Joint& j);
    void RefreshJoint(Joint& j);
    void RefreshJointsOf(const Rigidbody& b);
    void DropJointsOf(const Rigidbody& b);

    // Sleep.
    void Wake(Rigidbody& b);
    // Wakes the sleeping bodies whose boxes overlap the object's box in the
    // broadphase. Bullet leaves a pair of sleeping or static objects alone, so
    // whatever moves, appears or vanishes next to them must wake them itself.
    void WakeAround(const btCollisionObject& object);
    // Both sides of the pair are asleep or static.
    bool Resting(const ActivePair& p) const;

    // The step.
    void SyncBeforeStep(float dt);
    void SyncAfterStep();
    void CollectTouches();
    void DiffPairs();
    void Deliver();
    void DeliverEnter(Event& e, bool toA);
    void DeliverRemovalExits(Collider& removed, bool notify);
    void FillCollision(Event& e, const Touch& t) const;
    void Send(Event::Kind kind, Collider& self, Collider& other, const Collision* collision);
    void FlushDeferredExits();
    ActivePair* FindActive(uint64_t key);
    Vector3 VelocityOf(const Collider& c) const;

    Scene& scene_;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0, -9.81f, 0};
    uint32_t layerCollides_[32];

    std::vector<Collider*> statics_;      // colliders without a body
    std::vector<Rigidbody*> bodies_;      // enabled bodies
    std::vector<Rigidbody*> liveBodies_;  // bodies in the simulation, parents first
    std::vector<Joint*> joints_;

    std::vector<ActivePair> active_;  // sorted by key
    std::vector<ActivePair> nextActive_;
    std::vector<Touch> touches_;
    std::vector<Event> events_;
    // Exits caused while an event is being delivered wait until it has
    // reached every component of its side.
    struct DeferredExit {
        Ref<Collider> self;
        Ref<Collider> other;
    };
    std::vector<DeferredExit> deferredExits_;
    int sendDepth_ = 0;
    bool flushing_ = false;
    bool anyAsleep_ = false;  // some body slept after the last step (or was put to sleep)
    std::vector<Collider*> changedColliders_;  // scratch of the step
    std::vector<Rigidbody*> changedBodies_;
};

}  // namespace kivo
