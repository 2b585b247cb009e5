#pragma once

#include "platform/base/Enum.h"

namespace kivo {

// Raised (bool bus) when the victory camera move has arrived.
KIVO_ENUM(UIEvent, OnWinAnimationCameraEnd = 0)

}  // namespace kivo
