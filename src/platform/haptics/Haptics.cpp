/*
 * Sends each haptic pulse to the installed output, if there is one, and then to every living
 * HapticsCapture. Captures add and remove themselves in a shared pointer list, so pulses are
 * recorded even without an output.
 */
#include "platform/haptics/Haptics.h"

#include <algorithm>

namespace kivo {

namespace {
std::vector<HapticsCapture*>& Captures() {
    static std::vector<HapticsCapture*> captures;
    return captures;
}
std::function<void(HapticPulse)>& Output() {
    static std::function<void(HapticPulse)> output;
    return output;
}
}  // namespace

void Haptics::SetOutput(std::function<void(HapticPulse)> output) {
    Output() = std::move(output);
}

void Haptics::Play(HapticPulse pulse) {
    if (const auto& output = Output()) {
        output(pulse);
    }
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
