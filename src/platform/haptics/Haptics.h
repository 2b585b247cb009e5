#pragma once

#include <functional>
#include <vector>

namespace kivo {

// The device's haptic engine. A pulse goes to the output the platform
// installs (the desktop: rumble on the game controllers that have it; none
// headless), and is recorded for any HapticsCapture that is alive (tests).
enum class HapticPulse { Short, Long };

class Haptics {
  public:
    static void Play(HapticPulse pulse);
    // Replaces the output; empty for none.
    static void SetOutput(std::function<void(HapticPulse)> output);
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
