#include "platform/haptics/Haptics.h"

#include <algorithm>

namespace kivo {

namespace {
std::vector<HapticsCapture*>& Captures() {
    static std::vector<HapticsCapture*> captures;
    return captures;
}
}  // namespace

void Haptics::Play(HapticPulse pulse) {
    for (HapticsCapture* c : Captures()) {
        c->pulses_.push_back(pulse);
    }
}

HapticsCapture::HapticsCapture() {
    Captures().push_back(this);
}

HapticsCapture::~HapticsCapture() {
    std::erase(Captures(), this);
}

}  // namespace kivo
