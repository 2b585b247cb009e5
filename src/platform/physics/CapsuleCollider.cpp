/*
 * Builds a Bullet capsule and answers world-space box and nearest-point queries about it. Both
 * take radius and core length from Scaled, so they agree on size, and the queries then place the
 * core through Segment. Setters store the new value before calling ShapeChanged, so whatever that
 * triggers reads the new one.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"

namespace kivo {

namespace {
// Radius and core length of a capsule at a scale: the radius takes the larger
// of the two cross scales.
void Scaled(float radius, float height, int direction, const Vector3& scale, float& r,
            float& core) {
    Vector3 s = glm::abs(scale);
    // Direction 1 gives a = 2 and b = 0, the two axes across the capsule.
    int a = (direction + 1) % 3, b = (direction + 2) % 3;
    r = std::max(radius * std::max(s[a], s[b]), 1e-4f);
    // The caps use one radius at each end: radius 0.5 and height 2 at scale 1 leave a core of 1,
    // and a height below two radii leaves 0, a sphere.
    core = std::max(height * s[direction] - 2 * r, 0.0f);
}
}  // namespace

void CapsuleCollider::SetRadius(float value) {
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    direction_ = std::clamp(value, 0, 2);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& scale) const {
    float r = 0, core = 0;
    Scaled(radius_, height_, direction_, scale, r, core);
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, core);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, core);
        default:
            return std::make_unique<btCapsuleShape>(r, core);
    }
}

void CapsuleCollider::Segment(Vector3& a, Vector3& b, float& radius) const {
    const Transform& t = transform();
    float core = 0;
    Scaled(radius_, height_, direction_, t.lossyScale(), radius, core);
    Vector3 axis{0};
    axis[direction_] = 1;
    Vector3 half = t.rotation() * axis * (core * 0.5f);
    Vector3 c = worldCenter();
    a = c - half;
    b = c + half;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r = 0;
    Segment(a, b, r);
    Bounds out;
    out.SetMinMax(glm::min(a, b) - Vector3(r), glm::max(a, b) + Vector3(r));
    return out;
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& point) const {
    Vector3 a, b;
    float r = 0;
    Segment(a, b, r);
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A core of length 0 keeps t at 0 instead of dividing by 0.
    float t = len2 > 0 ? std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vector3 onAxis = a + ab * t;
    Vector3 d = point - onAxis;
    float dist = glm::length(d);
    // r is at least 1e-4, so a point on the axis returns as it is and dist is not 0 in the
    // division.
    return dist <= r ? point : onAxis + d * (r / dist);
}

}  // namespace kivo
