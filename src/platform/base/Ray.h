#pragma once

#include "platform/base/Math.h"

namespace kivo {

// A half-line from `origin` along `direction` (unit length when made by a camera).
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace kivo
