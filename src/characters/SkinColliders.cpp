/*
 * Adds a capsule or box collider to a game object and passes on the given size and centre
 * unchanged; range checks, such as height against diameter, happen before these calls.
 */
#include "characters/SkinColliders.h"

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

namespace kivo {

void AddSkinCapsule(GameObject& object, float radius, float height, const Vector3& center) {
    CapsuleCollider& c = object.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetCenter(center);
}

void AddSkinBox(GameObject& object, const Vector3& size, const Vector3& center) {
    BoxCollider& c = object.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetCenter(center);
}

}  // namespace kivo
