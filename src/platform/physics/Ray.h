#pragma once

#include "platform/base/Math.h"

namespace kivo {

// A half-line from `origin` along `direction` (normalised on construction).
struct Ray {
    Ray() = default;
    Ray(const Vector3& rayOrigin, const Vector3& rayDirection)
        : origin(rayOrigin),
          direction(glm::length(rayDirection) > 0 ? glm::normalize(rayDirection) : rayDirection) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
};

}  // namespace kivo
