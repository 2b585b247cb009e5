/*
 * Ties a collider's life to a PhysicsWorld: enabling adds it, while disabling, OnDestroy and the
 * destructor each remove it only if world_ is still set.
 */
#include "platform/physics/Collider.h"

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace kivo {

namespace {
uint32_t gNextColliderId = 1;
}

Collider::Collider() : id_(gNextColliderId++) {
    proxy_.collider = this;
}

Collider::~Collider() {
    if (world_) {
        world_->RemoveCollider(*this);
    }
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) {
        return;
    }
    // The flag changes between removal and adding, so the world takes the collider in afresh as
    // its new kind; the pointer is copied because world_ is set only while the collider is in a
    // world.
    if (PhysicsWorld* world = world_) {
        world->RemoveCollider(*this);
        isTrigger_ = value;
        world->AddCollider(*this);
    } else {
        isTrigger_ = value;
    }
}

void Collider::SetCenter(const Vector3& value) {
    center_ = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) {
        world_->ColliderChanged(*this);
    }
}

Vector3 Collider::worldCenter() const {
    const Transform& t = transform();
    // Scale, then rotation, then position: center (1, 0, 0) at scale 2, unrotated, on an object at
    // x = 5 lands on x = 7.
    return t.position() + t.rotation() * (center_ * t.lossyScale());
}

void Collider::OnEnable() {
    scene().GetSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) {
        world_->RemoveCollider(*this);
    }
}

void Collider::OnDestroy() {
    if (world_) {
        world_->RemoveCollider(*this);
    }
}

}  // namespace kivo
