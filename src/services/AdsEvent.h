#pragma once

#include "platform/base/Enum.h"

namespace kivo {

// What happened to an ad unit (bus with the AdsProvider* concerned as payload).
KIVO_ENUM(AdsEvent, OnAdLoaded = 0, OnAdFailedToLoad = 1, OnAdOpening = 2, OnAdStarted = 3,
          OnAdRewarded = 4, OnAdClosed = 5, OnAdLeavingApplication = 6, BannerHeightCalculated = 7)

}  // namespace kivo
