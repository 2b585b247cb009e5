#pragma once

#include <vector>

namespace kivo {

// The device's haptic engine. Desktop and headless builds have none: a pulse
// is only recorded for any HapticsCapture that is alive (tests).
enum class HapticPulse { Short, Long };

class Haptics {
  public:
    static void Play(HapticPulse pulse);
};

// Collects the pulses played while it is alive.
class HapticsCapture {
  public:
    HapticsCapture();
    ~HapticsCapture();
    HapticsCapture(const HapticsCapture&) = delete;
    HapticsCapture& operator=(const HapticsCapture&) = delete;

    const std::vector<HapticPulse>& pulses() const { return pulses_; }

  private:
    friend class Haptics;
    std::vector<HapticPulse> pulses_;
};

}  // namespace kivo
