#pragma once

#include "platform/base/Math.h"

namespace kivo {

class GameObject;

// The skins' collision shapes, kept apart from the meshes: the physics and
// render headers each bring their own Bounds type.
void AddSkinCapsule(GameObject& object, float radius, float height, const Vector3& center);
void AddSkinBox(GameObject& object, const Vector3& size, const Vector3& center);

}  // namespace kivo
