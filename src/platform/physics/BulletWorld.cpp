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

}  // namespace bullet

PhysicsWorld::BulletWorld::BulletWorld(const Vector3& gravity) {
    std::fill(std::begin(layerCollides), std::end(layerCollides), 0xFFFFFFFFu);
    filter.layerCollides = layerCollides;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(bullet::ToBt(gravity));
    // Static objects are re-boxed only when they move.
    world.setForceUpdateAllAabbs(false);
    // Overlaps are removed by position correction alone (split impulse), fast
    // enough that a body moved into a wall every step is held at its surface.
    // Correcting every overlap this way (not only deep ones) also keeps a
    // landing body from bouncing off the surface it landed on.
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_erp2 = 0.8f;
    info.m_splitImpulsePenetrationThreshold = 0;
}

}  // namespace kivo
