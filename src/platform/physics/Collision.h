#pragma once

#include <array>

#include "platform/base/Math.h"

namespace kivo {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a contact, seen from the collider that receives the event.
struct ContactPoint {
    Vector3 point{0, 0, 0};
    // Points from the other collider towards this one.
    Vector3 normal{0, 0, 0};
    // Distance between the surfaces; negative while they overlap.
    float separation = 0;
};

// What OnCollisionEnter receives: the collider that was touched and how.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
    // Velocity of the other body relative to this one just before the step.
    Vector3 relativeVelocity{0, 0, 0};
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};

    const ContactPoint& GetContact(int index) const {
        return contacts.at(static_cast<size_t>(index));
    }
    Transform* transform() const;
};

}  // namespace kivo
