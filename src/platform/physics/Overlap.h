#pragma once

// Whether two shapes are within a distance of each other: the cheap test
// behind trigger overlaps (no contact points, no penetration depth). Only the
// physics sources include this (and with it Bullet).

#include "platform/physics/BulletMath.h"

namespace kivo::bullet {

// Boxes and capsules are tested directly, compounds child by child, other
// convex shapes by GJK; an empty shape meets nothing.
bool ShapesMeet(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                const btTransform& tb, btScalar margin);

// Squared distance from a point to a box centred at the origin of its frame
// (0 inside it).
btScalar PointBoxDistance2(const btVector3& p, const btVector3& half);

}  // namespace kivo::bullet
