#include "platform/physics/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/physics/Overlap.h"

namespace kivo::bullet {

namespace {

// The point of segment a + t d (t in [0, 1]) nearest the box, as its t. The
// squared distance is convex and quadratic between the places where the
// segment crosses the planes of the faces, so each piece's least value is
// found directly. Inside the box, the middle of the part inside.
btScalar NearestOnSegment(const btVector3& a, const btVector3& d, const btVector3& half,
                          btScalar& distance2) {
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-9)) {
            continue;
        }
        for (btScalar side : {btScalar(-1), btScalar(1)}) {
            btScalar t = (side * half[i] - a[i]) / d[i];
            if (t > 0 && t < 1) {
                cuts[n++] = t;
            }
        }
    }
    cuts[n++] = 1;
    for (int i = 1; i < n; ++i) {  // a handful: in order by insertion
        for (int k = i; k > 0 && cuts[k] < cuts[k - 1]; --k) {
            std::swap(cuts[k], cuts[k - 1]);
        }
    }
    btScalar best = 0;
    distance2 = PointBoxDistance2(a, half);
    for (int k = 0; k + 1 < n; ++k) {
        btScalar t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 - t0 < btScalar(1e-9)) {
            continue;
        }
        btVector3 mid = a + d * ((t0 + t1) * btScalar(0.5));
        btScalar num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            btScalar side = mid[i] > half[i] ? 1 : mid[i] < -half[i] ? -1 : 0;
            if (side != 0) {
                num -= (a[i] - side * half[i]) * d[i];
                den += d[i] * d[i];
            }
        }
        btScalar t = den > 0 ? std::clamp(num / den, t0, t1) : (t0 + t1) * btScalar(0.5);
        btScalar d2 = PointBoxDistance2(a + d * t, half);
        if (d2 < distance2) {
            distance2 = d2;
            best = t;
        }
    }
    if (PointBoxDistance2(a + d, half) < distance2) {
        distance2 = PointBoxDistance2(a + d, half);
        best = 1;
    }
    return best;
}

// Half the slope of the squared distance to the box along d at p: the
// offset from the box's nearest point, along d.
btScalar DistanceSlope(const btVector3& p, const btVector3& d, const btVector3& half) {
    btScalar slope = 0;
    for (int i = 0; i < 3; ++i) {
        slope += (p[i] - std::clamp(p[i], -half[i], half[i])) * d[i];
    }
    return slope;
}

struct Contact {
    btVector3 normal;  // from the box towards the sphere, in the box's frame
    btVector3 point;   // on the box's surface
    btScalar depth;    // negative when they overlap
};

// A sphere at p (in the box's frame) against the box.
Contact SphereAgainstBox(const btVector3& p, btScalar radius, const btVector3& half) {
    btVector3 q(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
                std::clamp(p.z(), -half.z(), half.z()));
    btVector3 out = p - q;
    btScalar d2 = out.length2();
    if (d2 > btScalar(1e-12)) {
        btScalar d = std::sqrt(d2);
        return {out / d, q, d - radius};
    }
    // Inside: out through the nearest face.
    int axis = 0;
    btScalar least = half[0] - std::fabs(p[0]);
    for (int i = 1; i < 3; ++i) {
        btScalar room = half[i] - std::fabs(p[i]);
        if (room < least) {
            least = room;
            axis = i;
        }
    }
    btScalar side = p[axis] < 0 ? -1 : 1;
    btVector3 normal(0, 0, 0);
    normal[axis] = side;
    btVector3 point = p;
    point[axis] = side * half[axis];
    return {normal, point, -least - radius};
}

}  // namespace

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {
    const btCollisionObject* capsule = (swapped ? body1 : body0)->getCollisionObject();
    const btCollisionObject* box = (swapped ? body0 : body1)->getCollisionObject();
    if (m_dispatcher->needsCollision(capsule, box)) {
        manifold_ = m_dispatcher->getNewManifold(capsule, box);
    }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (manifold_) {
        m_dispatcher->releaseManifold(manifold_);
    }
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) {
        return;
    }
    const btCollisionObjectWrapper* capsuleWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = swapped_ ? body0 : body1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    result->setPersistentManifold(manifold_);

    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btTransform toBox = boxPose.inverse() * capsuleWrap->getWorldTransform();
    btVector3 core(0, 0, 0);
    core[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btVector3 a = toBox * -core;
    const btVector3 d = toBox * core - a;
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btScalar radius = capsule->getRadius();
    const btScalar reach = manifold_->getContactBreakingThreshold();

    btScalar at[3] = {0, 1, 0};
    int count = 2;
    // The nearest point between the ends, where it is nearer than both (a
    // capsule across an edge, or through a thin box). The squared distance is
    // convex along the segment, so that needs it falling at the first end and
    // rising at the last; a capsule standing on a face or beside one does not
    // look further.
    if (DistanceSlope(a, d, half) < 0 && DistanceSlope(a + d, d, half) > 0) {
        btScalar nearest2 = 0;
        const btScalar t = NearestOnSegment(a, d, half, nearest2);
        if (t > btScalar(0.02) && t < btScalar(0.98) &&
            nearest2 + btScalar(1e-6) <
                std::min(PointBoxDistance2(a, half), PointBoxDistance2(a + d, half))) {
            at[2] = t;
            count = 3;
        }
    }
    for (int k = 0; k < count; ++k) {
        Contact c = SphereAgainstBox(a + d * at[k], radius, half);
        if (c.depth > reach) {
            continue;
        }
        result->addContactPoint(boxPose.getBasis() * c.normal, boxPose * c.point, c.depth);
    }
    if (manifold_->getNumContacts()) {
        result->refreshContactPoints();
    }
}

btScalar CapsuleBoxAlgorithm::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*,
                                                    const btDispatcherInfo&, btManifoldResult*) {
    return 1;
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_) {
        manifolds.push_back(manifold_);
    }
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace kivo::bullet
