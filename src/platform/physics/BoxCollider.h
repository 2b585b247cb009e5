#pragma once

#include "platform/physics/Collider.h"

namespace kivo {

// A box of `size` (local units, scaled by the transform) around `center`.
class BoxCollider : public Collider {
  public:
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& value);

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& point) const override;

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;

  private:
    Vector3 size_{1, 1, 1};
};

}  // namespace kivo
