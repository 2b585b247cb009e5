#pragma once

#include "platform/physics/Joint.h"

namespace kivo {

// A ball joint with a cone limit, for ragdoll shoulders, hips and necks: the
// connected limb twists about `axis` within ±twistLimit and swings away from
// it within swing1Limit (about `swingAxis`) and swing2Limit (about the third axis).
class CharacterJoint : public Joint {
  public:
    const Vector3& swingAxis() const { return swingAxis_; }
    void SetSwingAxis(const Vector3& value);
    float twistLimit() const { return twistLimit_; }
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    // Degrees.
    void SetLimits(float twist, float swing1, float swing2);

  protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;
    Vector3 secondaryAxis() const override { return swingAxis_; }

  private:
    Vector3 swingAxis_{0, 1, 0};
    float twistLimit_ = 20;
    float swing1Limit_ = 40;
    float swing2Limit_ = 40;
};

}  // namespace kivo
