/*
 * Keeps a body's settings in plain fields and passes changes on to PhysicsWorld and the Bullet
 * body. Two conditions steer nearly everything: world_ is set while the component is enabled,
 * inWorld_ while the body is really simulated, so an enabled body can have the first without the
 * second. Outside the simulation, velocities are stored and pose changes go straight to the
 * transform; inside it, they go through the Bullet body or the world. Pose reads choose between
 * the transform and the simulation, depending on whether code has moved the transform since the
 * last sync.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace kivo {

using bullet::ToBt;
using bullet::ToGlm;

// Defined here rather than in the header because the unique_ptr members hold Bullet types that are
// only declared there.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) {
        world_->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    // frozen_ outlives a disable, while OnDisable lifts the pin, so the pin is set again here.
    transform().SetPinned(frozen_);
    scene().GetSystem<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    transform().SetPinned(false);
    if (world_) {
        world_->RemoveBody(*this);
    }
}

void Rigidbody::OnDestroy() {
    if (world_) {
        world_->RemoveBody(*this);
    }
}

void Rigidbody::SetMass(float value) {
    // Keeps the mass above zero, which Bullet would take to mean a static body: SetMass(0) stores
    // 1e-7.
    mass_ = std::max(value, 1e-7f);
    if (inWorld_ && !isKinematic_) {
        world_->ApplyMassAndFlags(*this);
        world_->Wake(*this);
    }
}

void Rigidbody::SetIsKinematic(bool value) {
    // Comes before the early return so that setting isKinematic to true on a frozen body, which is
    // kinematic already, still ends the freeze.
    SetFrozen(false);
    if (isKinematic_ == value) {
        return;
    }
    isKinematic_ = value;
    // Tests world_ and not inWorld_: with collision detection off, this very change can bring the
    // body into the simulation or take it out.
    if (world_) {
        world_->RefreshBody(*this);
    }
}

void Rigidbody::SetUseGravity(bool value) {
    bool changed = useGravity_ != value;
    useGravity_ = value;
    if (inWorld_) {
        world_->ApplyGravity(*this);
        // Setting the value it already has wakes nothing, so code may do so every frame and the
        // body can still fall asleep.
        if (changed) {
            world_->Wake(*this);
        }
    }
}

void Rigidbody::SetDetectCollisions(bool value) {
    if (detectCollisions_ == value) {
        return;
    }
    detectCollisions_ = value;
    if (world_) {
        world_->RefreshBody(*this);
    }
}

void Rigidbody::SetDrag(float value) {
    // A negative drag would make the damping factor 1 / (1 + drag * dt) greater than 1 and speed
    // the body up.
    drag_ = std::max(value, 0.0f);
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = std::max(value, 0.0f);
}

void Rigidbody::SetSleepSpeeds(float linear, float angular) {
    // Stored as given: a negative speed is replaced by the world's own in SleepTracker::Prepare,
    // while zero counts as a real threshold.
    sleepLinearSpeed_ = linear;
    sleepAngularSpeed_ = angular;
    if (world_ && inWorld_) {
        world_->RefreshBody(*this);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    bool changed = constraints_ != value;
    constraints_ = value;
    if (inWorld_) {
        world_->ApplyFactors(*this);
        if (changed) {
            world_->Wake(*this);
        }
    }
}

Vector3 Rigidbody::velocity() const {
    return inWorld_ ? ToGlm(body_->getLinearVelocity()) : storedVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (!inWorld_) {
        storedVelocity_ = value;
    } else if (!isKinematic_) {
        // The factor is applied before comparing, so a locked axis neither moves nor wakes the
        // body: (3, 1, 0) with factor (0, 1, 1) becomes (0, 1, 0). Setting zero on a body stopped
        // by Sleep() leaves it asleep. A simulated kinematic body ignores the call.
        btVector3 v = ToBt(value) * body_->getLinearFactor();
        if (v != body_->getLinearVelocity()) {
            body_->setLinearVelocity(v);
            WakeUp();
        }
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return inWorld_ ? ToGlm(body_->getAngularVelocity()) : storedAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (!inWorld_) {
        storedAngularVelocity_ = value;
    } else if (!isKinematic_) {
        btVector3 w = ToBt(value) * body_->getAngularFactor();
        if (w != body_->getAngularVelocity()) {
            body_->setAngularVelocity(w);
            WakeUp();
        }
    }
}

bool Rigidbody::FollowsTransform() const {
    if (!inWorld_) {
        return true;
    }
    // Moved by code since the body was last synced: the step puts the body there.
    return !AtLastPose();
}

// The stamp is the cheap test. When it differs but the pose is exactly the same, the new stamp is
// remembered, so the next call is quick again; that is why lastStamp_ is mutable. When the pose
// differs the old stamp stays, and the body counts as moved until NoteLastPose.
bool Rigidbody::AtLastPose() const {
    const Transform& t = transform();
    const uint64_t stamp = t.poseStamp();
    if (stamp == lastStamp_) {
        return true;
    }
    if (t.position() != lastPosition_ || t.rotation() != lastRotation_) {
        return false;
    }
    lastStamp_ = stamp;
    return true;
}

void Rigidbody::NoteLastPose() {
    const Transform& t = transform();
    lastPosition_ = t.position();
    lastRotation_ = t.rotation();
    lastStamp_ = t.poseStamp();
}

const btTransform& Rigidbody::ShapeOffset() const {
    return hasShapeOffset_ ? shapeOffsetPoses_[0] : btTransform::getIdentity();
}

void Rigidbody::SetShapeOffset(const Vector3& position, const Quaternion& rotation) {
    hasShapeOffset_ = true;
    shapeOffsetPosition_ = position;
    shapeOffsetRotation_ = rotation;
    // The pair is allocated once and reused: [0] is the offset, [1] its inverse, and both must
    // change together.
    if (!shapeOffsetPoses_) {
        shapeOffsetPoses_ = std::make_unique<btTransform[]>(2);
    }
    shapeOffsetPoses_[0] = ToBt(position, rotation);
    shapeOffsetPoses_[1] = shapeOffsetPoses_[0].inverse();
}

// The offset is multiplied on the right, so it turns with the body: with an offset of (0, 1, 0), a
// body at the origin is simulated at (0, 1, 0), and at (0, -1, 0) once turned half round about z.
// BodyPose undoes this with the inverse.
btTransform Rigidbody::SimPose(const Vector3& position, const Quaternion& rotation) const {
    btTransform pose = ToBt(position, rotation);
    return hasShapeOffset_ ? pose * shapeOffsetPoses_[0] : pose;
}

btTransform Rigidbody::BodyPose(const btTransform& sim) const {
    return hasShapeOffset_ ? sim * shapeOffsetPoses_[1] : sim;
}

Vector3 Rigidbody::position() const {
    return FollowsTransform() ? transform().position()
                              : ToGlm(BodyPose(body_->getWorldTransform()).getOrigin());
}

Quaternion Rigidbody::rotation() const {
    return FollowsTransform() ? transform().rotation()
                              : ToGlm(BodyPose(body_->getWorldTransform()).getRotation());
}

void Rigidbody::GetPose(Vector3& position, Quaternion& rotation) const {
    if (FollowsTransform()) {
        position = transform().position();
        rotation = transform().rotation();
        return;
    }
    const btTransform pose = BodyPose(body_->getWorldTransform());
    position = ToGlm(pose.getOrigin());
    rotation = ToGlm(pose.getRotation());
}

void Rigidbody::SetPosition(const Vector3& value) {
    if (inWorld_) {
        // rotation() already reflects a turn made on the transform since the last sync, so the
        // teleport keeps it.
        world_->Teleport(*this, value, rotation());
    } else {
        transform().SetPosition(value);
    }
}

void Rigidbody::SetRotation(const Quaternion& value) {
    if (inWorld_) {
        world_->Teleport(*this, position(), glm::normalize(value));
    } else {
        transform().SetRotation(value);
    }
}

void Rigidbody::MovePosition(const Vector3& target) {
    if (inWorld_) {
        // A later call before the step replaces the target. Position and rotation have separate
        // flags, so either can be given alone.
        movePosition_ = target;
        hasMovePosition_ = true;
        WakeUp();
    } else {
        transform().SetPosition(target);
    }
}

void Rigidbody::MoveRotation(const Quaternion& target) {
    if (inWorld_) {
        moveRotation_ = glm::normalize(target);
        hasMoveRotation_ = true;
        WakeUp();
    } else {
        transform().SetRotation(target);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // The push is dropped, not kept for later.
    if (!inWorld_ || isKinematic_) {
        return;
    }
    btVector3 f = ToBt(force);
    WakeUp();
    // For a mass of 2 and a value of 6: Force accelerates by 3 and Acceleration by 6 over the
    // step, Impulse adds 3 to the velocity at once and VelocityChange adds 6.
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's force and impulse calls apply the linear factor themselves; setting the
            // velocity directly does not, so locked axes are masked here.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!inWorld_ || isKinematic_) {
        return;
    }
    btVector3 t = ToBt(torque);
    WakeUp();
    // Acceleration needs the world-space inertia: a torque of inertia * t turns the body with
    // acceleration t, whatever its mass and shape.
    btMatrix3x3 inertia = body_->getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body_->applyTorque(inertia * t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet merely marks as wanting to sleep still counts as awake, as does one
    // outside the simulation.
    return inWorld_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (world_) {
        world_->Wake(*this);
    }
}

void Rigidbody::Sleep() {
    if (!inWorld_) {
        return;
    }
    if (isKinematic_) {
        body_->setActivationState(ISLAND_SLEEPING);
        // Only a frozen kinematic body is reported, since SleepTracker thaws frozen sleepers and
        // passes over other kinematic ones.
        if (frozen_) {
            world_->BodyFellAsleep(*this);
        }
        return;
    }
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Forces gathered before the call would otherwise still act once the body wakes.
    body_->clearForces();
    body_->setActivationState(ISLAND_SLEEPING);
    world_->BodyFellAsleep(*this);
}

// The order matters: SetIsKinematic clears the frozen flag, so it must come first, and Sleep reads
// both flags, so it must come last.
void Rigidbody::Freeze() {
    SetIsKinematic(true);
    SetFrozen(true);
    Sleep();
}

// A frozen body lies where it froze: its transform is pinned, so a parent the
// step moves on (the runner it fell from) leaves it there at no cost.
void Rigidbody::SetFrozen(bool value) {
    if (frozen_ != value) {
        frozen_ = value;
        // Outside the simulation only the flag is kept; OnEnable pins the transform from it later.
        transform().SetPinned(value && inWorld_);
    }
}

}  // namespace kivo
