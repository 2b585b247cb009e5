/*
 * Decides whether two Bullet shapes come within a margin of each other, giving a yes or no and no
 * contact data. ShapesMeet picks the test by shape type: it unfolds compounds by calling itself on
 * each child, compares squared distances for capsules, looks for a separating axis between boxes,
 * and falls back to Bullet's GJK for other convex pairs. Nothing is kept between calls. Transforms
 * are taken as rotation and translation only, since the capsule and box tests use radii and half
 * extents unscaled.
 */
#include "platform/physics/Overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

namespace kivo::bullet {

// Adds up the squared overshoot per axis; an axis on which the point lies within the box adds
// nothing. For half extents (1, 1, 1) and p = (3, 0, 2) the overshoots are 2, -1 and 1, so the
// result is 4 + 1 = 5.
btScalar PointBoxDistance2(const btVector3& p, const btVector3& half) {
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        btScalar excess = std::fabs(p[i]) - half[i];
        if (excess > 0) {
            d2 += excess * excess;
        }
    }
    return d2;
}

namespace {

struct Segment {
    btVector3 a, b;
};

// The core segment of a capsule in world space.
Segment CoreOf(const btCapsuleShape& capsule, const btTransform& t) {
    btVector3 half(0, 0, 0);
    // Bullet's half height leaves out the round caps. With Y as the up axis and a half height of
    // 1, the core runs from (0, -1, 0) to (0, 1, 0) before the transform; callers add the radius
    // to their reach.
    half[capsule.getUpAxis()] = capsule.getHalfHeight();
    return {t * -half, t * half};
}

// Squared distance between two segments (closest points of both).
btScalar SegmentsDistance2(const Segment& s1, const Segment& s2) {
    const btScalar eps = btScalar(1e-12);
    btVector3 d1 = s1.b - s1.a, d2 = s2.b - s2.a, r = s1.a - s2.a;
    btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    // A capsule of no height has a core of no length, so a and e can be zero. These branches treat
    // such a core as a point and keep the divisions below away from zero.
    if (a <= eps && e <= eps) {
        return r.length2();
    }
    if (a <= eps) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        btScalar c = d1.dot(r);
        if (e <= eps) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            btScalar b = d1.dot(d2), denom = a * e - b * b;
            // For parallel segments denom is about zero and many pairs of points are equally
            // close, so s starts at 0 and the steps below find the matching t.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            // The best t lies beyond an end of the second segment, so t is held at that end and s
            // is solved again for it; keeping the old s could give too great a distance.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((s1.a + d1 * s) - (s2.a + d2 * t)).length2();
}

// Squared distance from a segment to a box centred at the origin of its
// frame. The distance along the segment is convex, so a golden-section search
// finds its least value.
btScalar SegmentBoxDistance2(const Segment& s, const btVector3& half) {
    btVector3 d = s.b - s.a;
    auto at = [&](btScalar t) { return PointBoxDistance2(s.a + d * t, half); };
    btScalar lo = 0, hi = 1;
    const btScalar g = btScalar(0.6180339887);
    btScalar x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    btScalar f1 = at(x1), f2 = at(x2);
    // Each round keeps about 0.618 of the interval and reuses one of the two samples, so it costs
    // one new distance. After 28 rounds about 1.4e-6 of the segment is left. The search stops
    // early when both samples are inside the box, as no distance is less than 0.
    for (int i = 0; i < 28 && (f1 > 0 || f2 > 0); ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = at(x2);
        }
    }
    // The search samples only inner points, so the ends are tested here in case the least value
    // lies exactly at one.
    return std::min({f1, f2, at(0), at(1)});
}

// Separating axes of two boxes: they meet unless some axis separates their
// projections by more than the margin.
bool BoxesMeet(const btVector3& ha, const btTransform& ta, const btVector3& hb,
               const btTransform& tb, btScalar margin) {
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    btScalar R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            // The small addition absorbs rounding when axes are nearly parallel. It enlarges the
            // projected extents a little, so a borderline pair counts as meeting.
            AbsR[i][j] = std::fabs(R[i][j]) + btScalar(1e-6);
        }
    }
    btVector3 w = tb.getOrigin() - ta.getOrigin();
    btScalar t[3] = {w.dot(A.getColumn(0)), w.dot(A.getColumn(1)), w.dot(A.getColumn(2))};
    for (int i = 0; i < 3; ++i) {
        btScalar rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        // Face axes of the first box. For two aligned boxes with half extents of 1 and a margin of
        // 0.1, centres 2.05 apart stay within 1 + 1 + 0.1 and are not separated; at 2.2 they are.
        if (std::fabs(t[i]) > ha[i] + rb + margin) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        btScalar ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        // Face axes of the second box: the offset t is held in the first box's axes, so R turns it
        // onto axis j.
        btScalar tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + hb[j] + margin) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Axis A_i x B_j, of length sin(angle between them).
            btScalar length2 = btScalar(1) - R[i][j] * R[i][j];
            if (length2 < btScalar(1e-6)) {
                continue;  // parallel edges: the face axes decide
            }
            btScalar ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            btScalar rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            btScalar dist = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            // The cross product is not normalized, so dist, ra and rb are all scaled by its
            // length, and the margin must be scaled too. With edges 30 degrees apart the length is
            // 0.5 and the margin counts half.
            if (dist > ra + rb + margin * std::sqrt(length2)) {
                return false;
            }
        }
    }
    return true;
}

// Receives the points GJK reports and keeps the least distance, which Bullet gives as negative
// when the shapes penetrate. If hit stays false, nothing was reported within the search distance.
struct ClosestResult : btDiscreteCollisionDetectorInterface::Result {
    bool hit = false;
    btScalar distance = BT_LARGE_FLOAT;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        hit = true;
        distance = std::min(distance, depth);
    }
};

bool ConvexMeet(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                const btTransform& tb, btScalar margin) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(&a, &b, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    // Bullet may drop pairs beyond this distance, so the search reaches one unit past the margin
    // and the comparison at the end decides. A margin of 0.02 gives 1.02 squared, or 1.0404.
    input.m_maximumDistanceSquared = (margin + 1) * (margin + 1);
    ClosestResult result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.hit && result.distance <= margin;
}

}  // namespace

bool ShapesMeet(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                const btTransform& tb, btScalar margin) {
    int typeA = a.getShapeType(), typeB = b.getShapeType();
    if (typeA == EMPTY_SHAPE_PROXYTYPE || typeB == EMPTY_SHAPE_PROXYTYPE) {
        return false;
    }
    // This must come before the pair tests, which know simple shapes only. If both are compounds,
    // the first is unfolded here and the second in the nested call; one meeting pair of children
    // is enough.
    if (typeA == COMPOUND_SHAPE_PROXYTYPE || typeB == COMPOUND_SHAPE_PROXYTYPE) {
        bool aIsCompound = typeA == COMPOUND_SHAPE_PROXYTYPE;
        const auto& compound = static_cast<const btCompoundShape&>(aIsCompound ? a : b);
        const btTransform& tc = aIsCompound ? ta : tb;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            btTransform child = tc * compound.getChildTransform(i);
            const btCollisionShape& shape = *compound.getChildShape(i);
            bool meet = aIsCompound ? ShapesMeet(shape, child, b, tb, margin)
                                    : ShapesMeet(a, ta, shape, child, margin);
            if (meet) {
                return true;
            }
        }
        return false;
    }
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE) {
        return BoxesMeet(static_cast<const btBoxShape&>(a).getHalfExtentsWithMargin(), ta,
                         static_cast<const btBoxShape&>(b).getHalfExtentsWithMargin(), tb, margin);
    }
    if (typeA == CAPSULE_SHAPE_PROXYTYPE && typeB == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& ca = static_cast<const btCapsuleShape&>(a);
        const auto& cb = static_cast<const btCapsuleShape&>(b);
        // Two capsules meet when their cores are no farther apart than this. Radii 0.5 and 0.3
        // with a margin of 0.1 give 0.9, so the squared distance may be up to 0.81 and no square
        // root is needed.
        btScalar reach = ca.getRadius() + cb.getRadius() + margin;
        return SegmentsDistance2(CoreOf(ca, ta), CoreOf(cb, tb)) <= reach * reach;
    }
    if ((typeA == CAPSULE_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE) ||
        (typeA == BOX_SHAPE_PROXYTYPE && typeB == CAPSULE_SHAPE_PROXYTYPE)) {
        bool aIsBox = typeA == BOX_SHAPE_PROXYTYPE;
        const auto& box = static_cast<const btBoxShape&>(aIsBox ? a : b);
        const auto& capsule = static_cast<const btCapsuleShape&>(aIsBox ? b : a);
        const btTransform& tBox = aIsBox ? ta : tb;
        // The capsule's core in the box's frame.
        btTransform toBox = tBox.inverse() * (aIsBox ? tb : ta);
        btScalar reach = capsule.getRadius() + margin;
        return SegmentBoxDistance2(CoreOf(capsule, toBox), box.getHalfExtentsWithMargin()) <=
               reach * reach;
    }
    if (a.isConvex() && b.isConvex()) {
        return ConvexMeet(static_cast<const btConvexShape&>(a), ta,
                          static_cast<const btConvexShape&>(b), tb, margin);
    }
    // A pair with a shape that is neither convex nor a compound, such as a triangle mesh, ends
    // here as not meeting.
    return false;
}

}  // namespace kivo::bullet
