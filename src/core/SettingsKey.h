#pragma once

#include "platform/base/Enum.h"

namespace kivo {

// Stored settings ("IsVibroEnabled", bool, default true).
KIVO_ENUM(SettingsKey, IsVibroEnabled = 0)

}  // namespace kivo
