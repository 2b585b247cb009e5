/*
 * Hands a joint to the scene's PhysicsWorld when it is enabled and takes it out when it is
 * disabled, destroyed or deleted. The setters store a value and, while world_ is set, have that
 * world build the constraint again.
 */
#include "platform/physics/Joint.h"

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) {
        world_->RemoveJoint(*this);
    }
}

void Joint::OnEnable() {
    scene().GetSystem<PhysicsWorld>().AddJoint(*this);
}

void Joint::OnDisable() {
    if (world_) {
        world_->RemoveJoint(*this);
    }
}

void Joint::OnDestroy() {
    if (world_) {
        world_->RemoveJoint(*this);
    }
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    hasConnectedBody_ = body != nullptr;
    // The stored frames depend on the connected body, so the next refresh takes the poses of that
    // moment as the rest pose.
    framesReady_ = false;
    Rebuild();
}

void Joint::SetAnchor(const Vector3& value) {
    anchor_ = value;
    framesReady_ = false;
    Rebuild();
}

void Joint::SetAxis(const Vector3& value) {
    axis_ = value;
    framesReady_ = false;
    Rebuild();
}

void Joint::SetEnableCollision(bool value) {
    enableCollision_ = value;
    Rebuild();
}

void Joint::Rebuild() {
    if (world_) {
        world_->RefreshJoint(*this);
    }
}

}  // namespace kivo
