#pragma once

#include "platform/base/Enum.h"

namespace kivo {

// Stored rate-prompt bookkeeping: the level at which the player last chose
// to be reminded later (int, default 0) and whether the player chose to rate
// (bool, default false).
KIVO_ENUM(RateScreenData, lastTimeShowedOnLevel = 0, alreadyRated = 1)

// Raised (bool bus) when the rate prompt opens (true) and when it is answered
// (true = rate, false = remind later).
KIVO_ENUM(RateEvent, OpenRatePopup = 0, RateAction = 1)

}  // namespace kivo
