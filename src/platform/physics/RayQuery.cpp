/*
 * Turns a ray into a finite segment, runs Bullet's rayTest over it and translates what comes back
 * into RaycastHit. Both queries take the same path: SpanOf clips the ray, then a callback filters
 * twice, per broadphase proxy and again per hit, because one body's proxy can stand for several
 * colliders on different layers. ClosestRay lets accepted hits shorten the ray, while AllRays
 * keeps it at full length and collects. Bullet reports hits as fractions of the segment, so a
 * distance is the fraction times the span's length.
 */
#include "platform/physics/RayQuery.h"

#include <algorithm>
#include <optional>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"

namespace kivo {

using bullet::ColliderOf;
using bullet::ProxyOf;
using bullet::ToBt;
using bullet::ToGlm;

namespace {

bool AcceptsHit(const Collider* c, int layerMask, bool triggers) {
    if (!c || (c->isTrigger() && !triggers)) {
        return false;
    }
    // Bit n of the mask stands for layer n: with mask 8, layer 3 gives 8 >> 3 = 1 and is seen,
    // layer 2 gives 2, whose low bit is 0. The unsigned casts keep the shift well defined for a
    // mask of -1; the layer must lie in 0 to 31.
    return (static_cast<unsigned>(layerMask) >> static_cast<unsigned>(c->gameObject().layer())) &
           1u;
}

bool NeedsRay(const btBroadphaseProxy* p, int layerMask, bool triggers) {
    if (p->m_collisionFilterMask == 0) {
        return false;  // collision detection is off
    }
    const PhysicsProxy* proxy = ProxyOf(p);
    if (!proxy) {
        return false;
    }
    if (proxy->kind != PhysicsProxy::Kind::Body) {
        return AcceptsHit(proxy->collider, layerMask, triggers);
    }
    // A body's colliders are told apart per hit; a body with none the ray
    // sees is not tested at all.
    const std::vector<Collider*>& colliders = *proxy->shapeColliders;
    return std::any_of(colliders.begin(), colliders.end(),
                       [&](const Collider* c) { return AcceptsHit(c, layerMask, triggers); });
}

// For a compound shape Bullet puts the child's index in m_triangleIndex. A plain convex shape
// comes without shape info, and -1 then tells ColliderOf that no child was named.
int ChildIndexOf(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, int mask, bool withTriggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), triggers(withTriggers) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return NeedsRay(p, layerMask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = ColliderOf(r.m_collisionObject, ChildIndexOf(r));
        if (!AcceptsHit(c, layerMask, triggers)) {
            // Handing back the unchanged fraction leaves the ray as long as it was, so a rejected
            // collider does not hide what lies behind it.
            return m_closestHitFraction;
        }
        // Bullet reports a hit here when it is nearer than the closest so far, so the last
        // collider accepted is the nearest one and matches the point and normal the base class
        // stores.
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    int layerMask;
    bool triggers;
    Collider* hit = nullptr;
};

struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(const btVector3& from, const btVector3& to, int mask, bool withTriggers)
        : rayFrom(from), rayTo(to), layerMask(mask), triggers(withTriggers) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return NeedsRay(p, layerMask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = ColliderOf(r.m_collisionObject, ChildIndexOf(r));
        if (!AcceptsHit(c, layerMask, triggers)) {
            return m_closestHitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        // Depending on the shape, the normal arrives in world space or in the object's own; the
        // latter is turned by the object's basis.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        hits.push_back({c, r.m_hitFraction, n});
        // m_closestHitFraction is not lowered by a hit, so farther colliders go on being reported.
        return m_closestHitFraction;
    }
    struct Hit {
        Collider* collider;
        btScalar fraction;
        btVector3 normal;
    };
    btVector3 rayFrom, rayTo;
    int layerMask;
    bool triggers;
    std::vector<Hit> hits;
};

// The stretch of a ray that a query tests: from its origin along its
// direction, as far as maxDistance and the world's limit allow; nothing for a
// ray of no length or no direction.
struct RaySpan {
    btVector3 from, to;
    float length;
};

std::optional<RaySpan> SpanOf(const Ray& ray, float maxDistance) {
    float length = std::min(maxDistance, Physics::kMaxRayDistance);
    // Written as a negated test so that a NaN distance is refused along with zero and negative
    // ones.
    if (!(length > 0) || glm::length(ray.direction) < 1e-8f) {
        return std::nullopt;
    }
    // Ray's fields are public, so the direction may have changed length since construction. With a
    // unit direction the segment is exactly `length` long, which the fraction-to-distance
    // conversion relies on.
    Vector3 dir = glm::normalize(ray.direction);
    return RaySpan{ToBt(ray.origin), ToBt(ray.origin + dir * length), length};
}

}  // namespace

bool PhysicsWorld::RayQuery::Closest(const Ray& ray, float maxDistance, int layerMask,
                                     RaycastHit* hit, QueryTriggerInteraction triggers) const {
    const std::optional<RaySpan> span = SpanOf(ray, maxDistance);
    if (!span) {
        return false;
    }
    ClosestRay callback(span->from, span->to, layerMask,
                        triggers == QueryTriggerInteraction::Collide);
    bullet_.world.rayTest(span->from, span->to, callback);
    if (!callback.hasHit() || !callback.hit) {
        return false;
    }
    // The caller may pass null to ask only whether something is hit; on a miss *hit is left
    // untouched.
    if (hit) {
        hit->collider = callback.hit;
        hit->point = ToGlm(callback.m_hitPointWorld);
        hit->normal = ToGlm(callback.m_hitNormalWorld.normalized());
        hit->distance = callback.m_closestHitFraction * span->length;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RayQuery::All(const Ray& ray, float maxDistance,
                                                    int layerMask,
                                                    QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> out;
    const std::optional<RaySpan> span = SpanOf(ray, maxDistance);
    if (!span) {
        return out;
    }
    AllRays callback(span->from, span->to, layerMask, triggers == QueryTriggerInteraction::Collide);
    bullet_.world.rayTest(span->from, span->to, callback);
    for (const auto& h : callback.hits) {
        RaycastHit r;
        r.collider = h.collider;
        // With a span of 50 and a fraction of 0.2, the point lies a fifth of the way along and the
        // distance is 10.
        r.point = ToGlm(span->from.lerp(span->to, h.fraction));
        r.normal = ToGlm(h.normal.normalized());
        r.distance = h.fraction * span->length;
        out.push_back(r);
    }
    // Hits arrive in the order Bullet visits the objects, not by distance. Hits at equal distance
    // end up in no particular order.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return out;
}

}  // namespace kivo
