#pragma once

#include "platform/base/Math.h"

namespace kivo {

// Restores a racer after the respawn logic has put its body back on the course
// at `position`.
class IRespanable {
  public:
    virtual ~IRespanable() = default;
    virtual void OnRespawn(const Vector3& position) = 0;
};

}  // namespace kivo
