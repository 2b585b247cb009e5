#pragma once

#include "platform/base/Enum.h"

namespace kivo {

// Screen actions reported to analytics (bool bus, payload true).
KIVO_ENUM(AnalyticsEvent, StoreOpened = 0, StoreClosed = 1, StorePurchasedCharacter = 2,
          MainMenu = 3, WinningScreenCollectedGems = 4, WinningScreenCollectedGift = 5,
          WinningScreenCollectedNewCharacter = 6)

}  // namespace kivo
