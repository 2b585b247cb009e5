#pragma once

#include <limits>

#include "platform/base/Math.h"

namespace kivo {

// An axis-aligned box given by its corners. A default box is empty: the first
// Encapsulate sets it to that point.
struct Bounds {
    Vector3 min{std::numeric_limits<float>::max()};
    Vector3 max{std::numeric_limits<float>::lowest()};

    Bounds() = default;
    Bounds(const Vector3& lo, const Vector3& hi) : min(lo), max(hi) {}
    static Bounds FromCenterSize(const Vector3& center, const Vector3& size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }

    void Encapsulate(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& other) {
        if (!other.empty()) {
            Encapsulate(other.min);
            Encapsulate(other.max);
        }
    }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }

    // The world box around this box carried by `m` (all eight corners enclosed).
    Bounds Transformed(const Matrix4& m) const {
        if (empty()) {
            return {};
        }
        Vector3 c = Vector3(m * Vector4(center(), 1.0f));
        Vector3 e = extents();
        Vector3 r{0, 0, 0};
        for (int axis = 0; axis < 3; ++axis) {
            r += glm::abs(Vector3(m[axis])) * e[axis];
        }
        return {c - r, c + r};
    }
};

}  // namespace kivo
