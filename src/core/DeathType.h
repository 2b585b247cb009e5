#pragma once

#include "platform/base/Enum.h"

namespace kivo {

// How a runner died; a death box carries one and the death effect is chosen by it.
KIVO_ENUM(DeathType, Water = 0, Fall = 1, Fire = 2, Normal = 3)

}  // namespace kivo
