#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/physics/PhysicsProxy.h"

class btCollisionShape;
class btRigidBody;
class btTransform;

namespace kivo {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // ignores the mass, over the next step
    Impulse,         // changes the velocity by impulse / mass at once
    VelocityChange,  // changes the velocity at once, ignoring the mass
};

// Axes the solver may not move or turn a body along.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) ==
           static_cast<unsigned>(flag);
}

// A simulated body. The colliders on its object and below it (down to the
// next Rigidbody) make up its shape; a Rigidbody below another one is a body
// of its own, which is how a skin's ragdoll limbs hang under a runner.
//
// The body is in the physics world while the component is enabled, except
// when it is kinematic with collision detection off: such a body (a resting
// ragdoll limb) is only a transform and costs the step nothing.
//
// After each step the transform of a non-kinematic body is set from the
// simulation. A kinematic body follows its transform: moving the transform
// from code teleports it, MovePosition/MoveRotation move it through the next
// step with the matching velocity, so it shoves what it meets. On a
// non-kinematic body MovePosition/MoveRotation put it at the target before
// the next step and the solver pushes it back out of whatever it entered.
class Rigidbody final : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float value);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool value);
    // Linear and angular damping per second (v *= 1 / (1 + drag * dt) each step).
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    // Speeds (m/s, rad/s) below which, held for two seconds, the body falls
    // asleep; a body made of jointed parts (a ragdoll) settles sooner with
    // higher ones. Negative: the world's own.
    float sleepLinearSpeed() const { return sleepLinearSpeed_; }
    float sleepAngularSpeed() const { return sleepAngularSpeed_; }
    void SetSleepSpeeds(float linear, float angular);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints value);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // Radians per second about the world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // Pose of the body. A transform moved by code is the body's pose at once
    // (the simulation catches up at the next step), so a move computed from it
    // starts at the new place. Setting it teleports the body and its transform.
    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    // position() and rotation() from one reading of the simulated pose.
    void GetPose(Vector3& position, Quaternion& rotation) const;

    // Moves the body to the target during the next physics step.
    void MovePosition(const Vector3& target);
    void MoveRotation(const Quaternion& target);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // The body takes part in the simulation this step (see the class comment).
    bool isSimulated() const { return inWorld_; }

    // A resting non-kinematic body falls asleep: it stays put, untouched by
    // the solver, until something moves or pushes it (every call here that
    // changes its motion or pose wakes it). A kinematic body left still for
    // two seconds sleeps too, until it is moved.
    bool IsSleeping() const;
    void WakeUp();
    // Stops the body where it is until it is woken (a kinematic one, until
    // it is moved).
    void Sleep();
    // Freezes the body where it lies (a settled ragdoll limb): kinematic and
    // asleep, it costs the step nothing and is still in the way of what comes.
    // It wakes as a simulated body again, awake, with every frozen body jointed
    // to it, when something reaches it moving (a body moved by code, a body
    // pushing into it, a frozen body under it thawing). Setting isKinematic
    // ends the freeze. While frozen its transform is pinned: a parent moving
    // on leaves it where it lies.
    void Freeze();
    bool isFrozen() const { return frozen_; }

    void OnEnable() override;
    void OnDisable() override;
    // Out of the world when destroyed, though its memory goes later.
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;

    void SetFrozen(bool value);

    // The pose is read from the transform: not simulated, or moved by code since the last sync.
    bool FollowsTransform() const;
    // The transform is where the body was last synced with it (its stamp tells
    // at once when nothing moved it since).
    bool AtLastPose() const;
    // The body is synced with its transform as it is now.
    void NoteLastPose();
    // The simulated pose is the shape's: the body's pose with the shape offset.
    btTransform SimPose(const Vector3& position, const Quaternion& rotation) const;
    // The body's pose from the simulated one.
    btTransform BodyPose(const btTransform& sim) const;
    const btTransform& ShapeOffset() const;
    void SetShapeOffset(const Vector3& position, const Quaternion& rotation);

    PhysicsWorld* world_ = nullptr;  // set while enabled in a world
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> compound_;  // when several colliders make the shape
    std::vector<Collider*> colliders_;            // every collider attached
    std::vector<Collider*> shapeColliders_;       // the non-trigger ones, by child index
    // The pose of a single collider's shape against the body, when it sits off
    // the body's origin (a runner's capsule around its middle): the simulated
    // pose carries it, so the body needs no compound shape. Only where turning
    // about the shape is turning about the origin: the offset lies on every axis
    // the body may turn about (others keep a compound and turn about their origin).
    Vector3 shapeOffsetPosition_{0, 0, 0};
    Quaternion shapeOffsetRotation_{1, 0, 0, 0};
    bool hasShapeOffset_ = false;
    std::unique_ptr<btTransform[]> shapeOffsetPoses_;  // the offset and its inverse, once made
    int shapeBuiltTurnAxes_ = 0;  // the axes it could turn about when its shape was made
    PhysicsProxy proxy_;
    Vector3 lastPosition_{0, 0, 0};  // transform pose the body was last synced with
    Quaternion lastRotation_{1, 0, 0, 0};
    mutable uint64_t lastStamp_ = ~uint64_t{0};  // the transform's stamp at that pose, if known
    Vector3 simPosition_{0, 0, 0};               // simulated pose last written to the transform
    Quaternion simRotation_{1, 0, 0, 0};
    Vector3 storedVelocity_{0, 0, 0};  // while not simulated
    Vector3 storedAngularVelocity_{0, 0, 0};
    Vector3 preStepVelocity_{0, 0, 0};
    Vector3 movePosition_{0, 0, 0};
    Quaternion moveRotation_{1, 0, 0, 0};
    int depth_ = 0;  // in the transform hierarchy; parents are synced first
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float sleepLinearSpeed_ = -1;
    float sleepAngularSpeed_ = -1;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool isKinematic_ = false;
    bool frozen_ = false;  // kinematic until something moving reaches it
    bool useGravity_ = true;
    bool detectCollisions_ = true;
    bool inWorld_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    bool triggersAsleep_ = false;  // its triggers were last placed asleep
};

}  // namespace kivo
