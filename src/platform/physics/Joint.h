#pragma once

#include <memory>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace kivo {

class PhysicsWorld;
class Rigidbody;

// Base of the joints: ties the Rigidbody on this object to `connectedBody`
// (or to a fixed point in the world when there is none). The joint frames are
// taken from the poses of the two bodies when the joint is first enabled, so
// that pose is the joint's rest pose. The joint acts while both bodies are
// simulated; a kinematic limb without collision detection leaves it idle.
class Joint : public Component {
  public:
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    // Null ties the body to the world. A joint whose connected body is
    // destroyed stays idle.
    void SetConnectedBody(Rigidbody* body);
    // Where the joint sits, in this object's local space.
    const Vector3& anchor() const { return anchor_; }
    void SetAnchor(const Vector3& value);
    // Main axis in this object's local space (the twist axis or the hinge axis).
    const Vector3& axis() const { return axis_; }
    void SetAxis(const Vector3& value);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);

    // The constraint is part of the simulation now.
    bool isActive() const { return active_; }

    void OnEnable() override;
    void OnDisable() override;
    // Out of the world when destroyed, though its memory goes later.
    void OnDestroy() override;

  protected:
    // The constraint between `a` and `b` with frames in each body's space;
    // the frame's X axis is `axis`, its Y axis `secondaryAxis()`.
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const = 0;
    virtual Vector3 secondaryAxis() const { return math::kUp; }
    // Subclasses call this when a limit changes.
    void Rebuild();

  private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;  // the bodies the constraint was built for
    Rigidbody* builtConnected_ = nullptr;
    Ref<Rigidbody> connectedBody_;
    bool hasConnectedBody_ = false;
    std::unique_ptr<btTypedConstraint> constraint_;
    // Joint frames in body space, fixed when the joint is first set up.
    Vector3 framePositionA_{0, 0, 0};
    Quaternion frameRotationA_{1, 0, 0, 0};
    Vector3 framePositionB_{0, 0, 0};
    Quaternion frameRotationB_{1, 0, 0, 0};
    bool framesReady_ = false;
    bool active_ = false;
    Vector3 anchor_{0, 0, 0};
    Vector3 axis_{1, 0, 0};
    bool enableCollision_ = false;
};

}  // namespace kivo
