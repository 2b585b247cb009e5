#pragma once

// The Bullet objects behind a PhysicsWorld, and the way back from Bullet's
// objects to ours. Only the physics sources include this (and with it Bullet).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleBoxAlgorithm.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"

namespace kivo {

namespace bullet {

inline int GroupOf(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}
// Objects that detect collisions see every group; the others see none and so
// never pair (and are not hit by rays).
inline int MaskOf(bool detectCollisions) {
    return detectCollisions ? -1 : 0;
}

inline const PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsProxy*>(object->getUserPointer()) : nullptr;
}
inline const PhysicsProxy* ProxyOf(const btBroadphaseProxy* proxy) {
    return ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// The collider behind a collision object (and a child index for a body's compound shape).
inline Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    const PhysicsProxy* proxy = ProxyOf(object);
    if (!proxy) {
        return nullptr;
    }
    if (proxy->kind != PhysicsProxy::Kind::Body) {
        return proxy->collider;
    }
    const auto& list = *proxy->shapeColliders;
    if (list.size() == 1) {
        return list[0];
    }
    if (childIndex < 0 || childIndex >= static_cast<int>(list.size())) {
        return nullptr;
    }
    return list[static_cast<size_t>(childIndex)];
}

// The collider behind every point of a collision object, when that does not
// depend on the child index (all but a body's compound shape); null otherwise.
inline Collider* OnlyColliderOf(const btCollisionObject* object) {
    const PhysicsProxy* proxy = ProxyOf(object);
    if (!proxy) {
        return nullptr;
    }
    if (proxy->kind != PhysicsProxy::Kind::Body) {
        return proxy->collider;
    }
    return proxy->shapeColliders->size() == 1 ? (*proxy->shapeColliders)[0] : nullptr;
}

// Pairs are made only where something can happen: a contact needs a
// non-kinematic body, an overlap event needs a trigger and a body. A body's
// own colliders never meet, and the layer matrix has the last word.
struct PairFilter : btOverlapFilterCallback {
    const uint32_t* layerCollides = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's pair cache, which also knows the pairs of each proxy: removing an
// object visits its own pairs instead of every pair in the world. Pairs are
// removed and cleaned in the order of the cache's array, as Bullet does.
class IndexedPairCache : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  private:
    // The proxy's pairs, by their place in the pair array.
    void PairsInOrder(btBroadphaseProxy* proxy, std::vector<btBroadphasePair*>& out);

    std::unordered_map<btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    btBroadphaseProxy* dropping_ = nullptr;  // losing all its pairs
    std::vector<btBroadphasePair*> scratch_;
    std::vector<int> slots_;
};

// The dispatcher, which leaves pairs with a trigger out of the narrowphase:
// they need no contact points, only whether the shapes meet, and the contact
// tracker tests that itself on the pairs kept here.
class Dispatcher : public btCollisionDispatcher {
  public:
    explicit Dispatcher(btCollisionConfiguration* config);

    struct TriggerPair {
        const btCollisionObject* a;
        const btCollisionObject* b;
    };
    // The trigger pairs of the last step that Bullet would have tested
    // (at least one side awake).
    const std::vector<TriggerPair>& triggerPairs() const { return triggerPairs_; }
    void ForgetTriggerPairs() { triggerPairs_.clear(); }

  private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

    std::vector<TriggerPair> triggerPairs_;
};

// The dynamics world, which sweeps only the bodies fast enough to need it
// before the collision pass: the motion it compares is the one the step has
// just predicted (the interpolation transform), not worked out a second time.
class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  protected:
    void createPredictiveContacts(btScalar timeStep) override;

  private:
    btAlignedObjectArray<btRigidBody*> swept_;
};

// Bullet's sequential impulse solver with its constraint rows worked out
// component-wise in vector lanes (SolverRows.cpp): the same arithmetic as
// Bullet's scalar rows, so the same results, in fewer instructions.
class Solver : public btSequentialImpulseConstraintSolver {
  protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;
    void solveGroupCacheFriendlySplitImpulseIterations(
        btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
        int numManifolds, btTypedConstraint** constraints, int numConstraints,
        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
};

// Pools of contact manifolds and collision algorithms sized for a race's
// field (a 40-level run meets about 110 manifolds at most; Bullet's defaults
// of 4096 each hold 4 MB); past them Bullet takes
// its blocks from the heap, so the simulation is the same.
inline constexpr int kManifoldPoolSize = 512;
btDefaultCollisionConstructionInfo PoolSizes();

}  // namespace bullet

struct PhysicsWorld::BulletWorld {
    explicit BulletWorld(const Vector3& gravity);
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDefaultCollisionConfiguration config{bullet::PoolSizes()};
    // Capsules against boxes (runners and ragdolls' limbs on the tables) skip GJK.
    bullet::CapsuleBoxAlgorithm::CreateFunc capsuleBox;
    bullet::CapsuleBoxAlgorithm::CreateFunc boxCapsule;
    bullet::Dispatcher dispatcher{&config};
    bullet::IndexedPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    bullet::Solver solver;
    bullet::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    bullet::PairFilter filter;
    // The shape of a body without colliders.
    btEmptyShape empty;
    // Bit b of layerCollides[a]: layers a and b collide.
    uint32_t layerCollides[32];
};

}  // namespace kivo
