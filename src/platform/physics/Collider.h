#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/PhysicsProxy.h"

class btCollisionObject;
class btCollisionShape;

namespace kivo {

class PhysicsWorld;
class Rigidbody;

// Base of the collision shapes. A collider belongs to the nearest enabled
// Rigidbody on its object or above it; without one it is static.
//
// Static colliders follow their transform: moving a static collider's object
// from code moves it before the next physics step (a teleport: nothing is
// swept and touching bodies get no velocity from it). Obstacles that move all
// the time and should shove runners are better given a kinematic Rigidbody
// and moved with MovePosition/MoveRotation, which gives them a velocity.
//
// A trigger collider only reports overlaps (OnTriggerEnter/Exit) and never
// pushes anything. Events between two colliders need at least one of them on
// a body; contacts (OnCollisionEnter) need a non-kinematic body.
class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // Offset of the shape in the object's local space.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& value);

    // The body this collider moves with; null for a static or disabled collider.
    Rigidbody* attachedRigidbody() const { return body_; }
    // World-space box around the shape at its transform.
    virtual Bounds bounds() const = 0;
    // The point on or inside the shape nearest to `point` (world space).
    virtual Vector3 ClosestPoint(const Vector3& point) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    // Out of the world when destroyed, though its memory goes later.
    void OnDestroy() override;

  protected:
    // The shape at the given world scale, in the collider's own frame.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const = 0;
    // Subclasses call this when a dimension changes.
    void ShapeChanged();
    // Center of the shape in world space.
    Vector3 worldCenter() const;

  private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;  // set while the collider is in a world
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // static collider or a body's trigger
    PhysicsProxy proxy_;
    // Pose of the shape relative to the body (body colliders).
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    // Transform values the static object was last placed with.
    Vector3 placedPosition_{0, 0, 0};
    Quaternion placedRotation_{1, 0, 0, 0};
    Vector3 placedScale_{1, 1, 1};
    uint64_t placedStamp_ = ~uint64_t{0};  // the transform's stamp then, if known
    uint32_t id_;
    Vector3 center_{0, 0, 0};
    bool isTrigger_ = false;
    bool waiting_ = false;  // in the world, to become static at the next read
    size_t waitingSlot_ = 0;
};

}  // namespace kivo
