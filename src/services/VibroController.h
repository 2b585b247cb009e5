#pragma once

#include "platform/base/Enum.h"
#include "platform/object/Component.h"

namespace kivo {

// VibroController's tuning values; a scene reads them from its tuning file's "VibroController"
// section.
struct VibroControllerSettings {
    float blockDurationInSeconds = 0.15f;

    template <typename Fields>
    void Describe(Fields& field) {
        field("blockDurationInSeconds", blockDurationInSeconds);
    }
};

// Haptic feedback on the game manager's scene object. The pulses produce no
// output on this platform; isEnabled is the player's switch.
class VibroController : public Component {
  public:
    KIVO_NESTED_ENUM(HapticType, Short, Long)

    VibroControllerSettings settings;
    bool isEnabled = true;
    bool isBlocked = false;

    void PlayShort();
    void PlayLong();
    void Play(HapticType type);
    void SetVibroEnabled(bool value) { isEnabled = value; }

    // Sets isBlocked for `seconds`.
    Routine Block(float seconds);

    void Start() override;
};

}  // namespace kivo
