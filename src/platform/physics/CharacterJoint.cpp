#include "platform/physics/CharacterJoint.h"

#include "platform/physics/BulletMath.h"

namespace kivo {

void CharacterJoint::SetSwingAxis(const Vector3& value) {
    swingAxis_ = value;
    SetAxis(axis());  // the frames follow the new axes
}

void CharacterJoint::SetLimits(float twist, float swing1, float swing2) {
    twistLimit_ = std::clamp(twist, 0.0f, 180.0f);
    swing1Limit_ = std::clamp(swing1, 0.0f, 180.0f);
    swing2Limit_ = std::clamp(swing2, 0.0f, 180.0f);
    Rebuild();
}

std::unique_ptr<btTypedConstraint> CharacterJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                                  const btTransform& frameA,
                                                                  const btTransform& frameB) const {
    auto joint = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    // Bullet's first swing span turns about the frame's Z axis, the second about Y.
    joint->setLimit(swing2Limit_ * math::kDeg2Rad, swing1Limit_ * math::kDeg2Rad,
                    twistLimit_ * math::kDeg2Rad);
    return joint;
}

}  // namespace kivo
