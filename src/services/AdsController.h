#pragma once

#include "platform/object/Component.h"

namespace kivo {

// The game's advertisement policy: banner, interstitial and rewarded video.
class AdsController : public Component {};

}  // namespace kivo
