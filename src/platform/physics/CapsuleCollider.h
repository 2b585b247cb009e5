#pragma once

#include "platform/physics/Collider.h"

namespace kivo {

// A capsule around `center`: `height` is its whole length including the caps,
// along the local axis `direction` (0 = X, 1 = Y, 2 = Z).
class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float value);
    float height() const { return height_; }
    void SetHeight(float value);
    int direction() const { return direction_; }
    void SetDirection(int value);

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& point) const override;

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;

  private:
    // World radius and the world end points of the core segment.
    void Segment(Vector3& a, Vector3& b, float& radius) const;

    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace kivo
