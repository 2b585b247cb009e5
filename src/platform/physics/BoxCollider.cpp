/*
 * Derives the Bullet shape, world bounds and nearest point of a rotated box from its size and the
 * transform's scale, made absolute so mirroring keeps half-sizes positive.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"

namespace kivo {

void BoxCollider::SetSize(const Vector3& value) {
    size_ = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale) const {
    // The floor gives a flat box some thickness in Bullet only; bounds() keeps the zero.
    Vector3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vector3(1e-4f));
    return std::make_unique<btBoxShape>(bullet::ToBt(half));
}

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    glm::mat3 r = glm::mat3_cast(t.rotation());
    Vector3 half = glm::abs(size_ * t.lossyScale()) * 0.5f;
    Vector3 extents{0};
    // Half-sizes of 1 turned 45 degrees about y reach about 1.41 along x and z.
    for (int axis = 0; axis < 3; ++axis) {
        extents += glm::abs(r[axis]) * half[axis];
    }
    Bounds b;
    b.center = worldCenter();
    b.extents = extents;
    return b;
}

Vector3 BoxCollider::ClosestPoint(const Vector3& point) const {
    const Transform& t = transform();
    Quaternion r = t.rotation();
    Vector3 c = worldCenter();
    Vector3 half = glm::abs(size_ * t.lossyScale()) * 0.5f;
    // Without the rotation the box is axis-aligned, so a clamp suffices.
    Vector3 local = glm::inverse(r) * (point - c);
    return c + r * glm::clamp(local, -half, half);
}

}  // namespace kivo
