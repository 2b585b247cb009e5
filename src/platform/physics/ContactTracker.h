#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/Ref.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

class btCollisionObject;

namespace kivo {

// The touching pairs of a PhysicsWorld and their events. After each step the
// pairs of colliders touching now (within kContactMargin) are compared with
// those of the step before, and the trigger enters and exits and the
// collision enters are sent (see PhysicsWorld for the order and the rules).
class PhysicsWorld::ContactTracker {
  public:
    ContactTracker(PhysicsWorld& world, Scene& scene, BulletWorld& bullet)
        : world_(world), scene_(scene), bullet_(bullet) {}

    // After a step: finds the pairs touching now and sends the events.
    void Update();
    // The collider left the world: its trigger overlaps end at once.
    void ColliderRemoved(Collider& removed);

    int touchingPairCount() const { return static_cast<int>(active_.size()); }

  private:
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
    // A collider's shape in a trigger pair, and its box (widened by the margin at its low corner).
    struct Part {
        Collider* collider;
        const btCollisionShape* shape;
        btTransform pose;
        btVector3 lo;
        btVector3 hi;
    };
    // Exits caused while an event is being delivered wait until it has
    // reached every component of its side.
    struct DeferredExit {
        Ref<Collider> self;
        Ref<Collider> other;
    };

    void CollectTouches();
    // The trigger pair of two collision objects: which of their colliders meet.
    void CollectOverlaps(const btCollisionObject& a, const btCollisionObject& b);
    void DiffPairs();
    void Deliver();
    void DeliverEnter(Event& e, bool toA);
    void FillCollision(Event& e, const Touch& t) const;
    void Send(Event::Kind kind, Collider& self, Collider& other, const Collision* collision);
    void FlushDeferredExits();
    ActivePair* FindActive(uint64_t key);
    Vector3 VelocityOf(const Collider& c) const;

    PhysicsWorld& world_;
    Scene& scene_;
    BulletWorld& bullet_;
    std::vector<ActivePair> active_;  // sorted by key
    std::vector<ActivePair> nextActive_;
    std::vector<Touch> touches_;
    std::vector<Part> partsA_;  // scratch of CollectOverlaps
    std::vector<Part> partsB_;
    std::vector<Event> events_;
    std::vector<DeferredExit> deferredExits_;
    int sendDepth_ = 0;
    bool flushing_ = false;
};

}  // namespace kivo
