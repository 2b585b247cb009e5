#pragma once

#include "platform/base/Enum.h"

namespace kivo {

// Raised (int bus) with a number of jewel units when coins are collected.
KIVO_ENUM(JewelEvent, Collected = 0)

// Stored key of the coin balance ("CoinsCount", int, default 0).
KIVO_ENUM(JewelData, CoinsCount = 0)

}  // namespace kivo
