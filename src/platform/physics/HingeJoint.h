#pragma once

#include "platform/physics/Joint.h"

namespace kivo {

// A hinge about `axis`, for knees and elbows. With limits on, the angle from
// the rest pose stays within [minLimit, maxLimit] degrees.
class HingeJoint : public Joint {
  public:
    bool useLimits() const { return useLimits_; }
    float minLimit() const { return minLimit_; }
    float maxLimit() const { return maxLimit_; }
    void SetLimits(float minDegrees, float maxDegrees);
    void SetUseLimits(bool value);

  protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;

  private:
    bool useLimits_ = false;
    float minLimit_ = -90;
    float maxLimit_ = 90;
};

}  // namespace kivo
