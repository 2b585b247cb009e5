#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <iterator>

namespace kivo {

namespace bullet {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
    }
    const PhysicsProxy* a = ProxyOf(p0);
    const PhysicsProxy* b = ProxyOf(p1);
    if (!a || !b) {
        return false;
    }
    if (a->body && a->body == b->body) {
        return false;
    }
    if (!a->dynamic && !b->dynamic) {
        bool overlap = (a->trigger || b->trigger) && (a->body || b->body);
        if (!overlap) {
            return false;
        }
    }
    return (layerCollides[a->layer] >> b->layer) & 1u;
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* p0,
                                                       btBroadphaseProxy* p1) {
    int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
    if (getNumOverlappingPairs() > before) {
        partners_[p0].push_back(p1);
        partners_[p1].push_back(p0);
    }
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                              btDispatcher* dispatcher) {
    int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        // A list left empty stays, with its room, until its proxy goes; the
        // proxy losing all its pairs drops its whole list at the end.
        auto forget = [this](btBroadphaseProxy* self, btBroadphaseProxy* other) {
            if (self == dropping_) {
                return;
            }
            auto it = partners_.find(self);
            if (it == partners_.end()) {
                return;
            }
            std::vector<btBroadphaseProxy*>& list = it->second;
            auto at = std::find(list.begin(), list.end(), other);
            if (at != list.end()) {
                *at = list.back();
                list.pop_back();
            }
        };
        forget(p0, p1);
        forget(p1, p0);
    }
    return data;
}

void IndexedPairCache::PairsInOrder(btBroadphaseProxy* proxy, std::vector<btBroadphasePair*>& out) {
    out.clear();
    auto it = partners_.find(proxy);
    if (it == partners_.end()) {
        return;
    }
    for (btBroadphaseProxy* other : it->second) {
        if (btBroadphasePair* pair = findPair(proxy, other)) {
            out.push_back(pair);
        }
    }
    std::sort(out.begin(), out.end());
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    // Bullet walks the array from the front, and a removal moves the last
    // pair into the hole: the next to go is always the one nearest the front.
    PairsInOrder(proxy, scratch_);
    if (scratch_.empty()) {
        partners_.erase(proxy);
        return;
    }
    dropping_ = proxy;
    btBroadphasePair* base = getOverlappingPairArrayPtr();
    slots_.clear();
    for (btBroadphasePair* pair : scratch_) {
        slots_.push_back(static_cast<int>(pair - base));
    }
    // Slots in descending order, so the front is at the back.
    std::reverse(slots_.begin(), slots_.end());
    while (!slots_.empty()) {
        int slot = slots_.back();
        slots_.pop_back();
        int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArray()[slot];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (!slots_.empty() && slots_.front() == last && slot != last) {
            // The last pair, one of ours, now sits in the hole.
            slots_.erase(slots_.begin());
            slots_.push_back(slot);
        }
    }
    dropping_ = nullptr;
    partners_.erase(proxy);  // Bullet asks this as it destroys the proxy
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    PairsInOrder(proxy, scratch_);
    for (btBroadphasePair* pair : scratch_) {
        cleanOverlappingPair(*pair, dispatcher);
    }
}

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&Dispatcher::NearCallback);
}

void Dispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                              const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->hasContactResponse() && b->hasContactResponse()) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (dispatcher.needsCollision(a, b)) {
        static_cast<Dispatcher&>(dispatcher).triggerPairs_.push_back({a, b});
    }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    releasePredictiveContacts();
    swept_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1);
        if (!body->isActive() || body->isStaticOrKinematicObject()) {
            continue;
        }
        // The step's prediction of this step's motion, as Bullet would
        // predict it again here.
        const btScalar motion2 = (body->getInterpolationWorldTransform().getOrigin() -
                                  body->getWorldTransform().getOrigin())
                                     .length2();
        const btScalar threshold2 = body->getCcdSquareMotionThreshold();
        if (getDispatchInfo().m_useContinuous && threshold2 != 0 && threshold2 < motion2) {
            swept_.push_back(body);
        }
    }
    if (swept_.size() > 0) {
        createPredictiveContactsInternal(&swept_[0], swept_.size(), timeStep);
    }
}

btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kManifoldPoolSize;
    return info;
}

}  // namespace bullet

PhysicsWorld::BulletWorld::BulletWorld(const Vector3& gravity) {
    std::fill(std::begin(layerCollides), std::end(layerCollides), 0xFFFFFFFFu);
    boxCapsule.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                           &boxCapsule);
    filter.layerCollides = layerCollides;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(bullet::ToBt(gravity));
    // Static objects are re-boxed only when they move.
    world.setForceUpdateAllAabbs(false);
    // A moving object's broadphase box reaches half its size ahead, so it is
    // re-inserted and collided with the trees every few steps, not every step.
    broadphase.setVelocityPrediction(1);
    // Overlaps are removed by position correction alone (split impulse), fast
    // enough that a body moved into a wall every step is held at its surface.
    // Correcting every overlap this way (not only deep ones) also keeps a
    // landing body from bouncing off the surface it landed on.
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_erp2 = 0.8f;
    info.m_splitImpulsePenetrationThreshold = 0;
}

}  // namespace kivo
