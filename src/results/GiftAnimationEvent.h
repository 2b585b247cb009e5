#pragma once

#include "platform/base/Enum.h"

namespace kivo {

class Animator;

// Raised (bool bus) when the gift box's opened state is entered.
KIVO_ENUM(GiftAnimationEvent, GiftAnimationEnd = 0)

// The callback of the gift box's opened state: entering `openedState` of
// `animator` raises GiftAnimationEvent::GiftAnimationEnd with true.
void GiftOpennedEvent(Animator& animator, const char* openedState);

}  // namespace kivo
