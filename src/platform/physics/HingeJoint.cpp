/*
 * Builds a Bullet hinge from the joint's two frames, with an optional angle range, and calls
 * Rebuild after each change of the limits.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/physics/BulletMath.h"

namespace kivo {

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
    // Accepts the limits in either order: 30 and -10 are kept as -10 and 30.
    minLimit_ = std::min(minDegrees, maxDegrees);
    maxLimit_ = std::max(minDegrees, maxDegrees);
    Rebuild();
}

void HingeJoint::SetUseLimits(bool value) {
    useLimits_ = value;
    Rebuild();
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
    // Bullet hinges turn about the frame's Z axis; ours is the frame's X axis.
    btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    // The quarter turn about Y carries Z onto X; multiplied on the right, it gives each frame a Z
    // axis along its former X.
    auto joint = std::make_unique<btHingeConstraint>(a, b, frameA * toZ, frameB * toZ);
    if (useLimits_) {
        joint->setLimit(minLimit_ * math::kDeg2Rad, maxLimit_ * math::kDeg2Rad);
    }
    return joint;
}

}  // namespace kivo
