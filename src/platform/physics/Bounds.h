/*
 * Keeps a box as its center and half-size; corners are worked out on demand, and growing the box
 * goes through them and back via SetMinMax.
 */
#pragma once

#include "platform/base/Math.h"

namespace kivo {

// An axis-aligned box in world space.
struct Bounds {
    Bounds() = default;
    Bounds(const Vector3& boundsCenter, const Vector3& boundsSize)
        : center(boundsCenter), extents(boundsSize * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Needs lo <= hi on each axis: a swapped pair gives negative extents, and Contains then
    // rejects every point.
    void SetMinMax(const Vector3& lo, const Vector3& hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    bool Contains(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // Touching counts: centers 2 apart with extents 1 and 1 pass as 2 <= 2.
    bool Intersects(const Bounds& other) const {
        Vector3 d = glm::abs(center - other.center);
        Vector3 e = extents + other.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    // The point of the box nearest to `p` (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }

    Vector3 center{0, 0, 0};
    // Zero makes a default box the origin point, which Encapsulate then keeps inside.
    Vector3 extents{0, 0, 0};
};

}  // namespace kivo
