/*
 * Maps short and long requests onto haptic pulses through Play, where isEnabled is checked. Start
 * loads that switch from the saved settings, on when none is stored; SetVibroEnabled changes the
 * value in memory without saving it.
 */
#include "services/VibroController.h"

#include "core/GameDataRepository.h"
#include "core/SettingsKey.h"
#include "platform/haptics/Haptics.h"

namespace kivo {

void VibroController::Start() {
    isEnabled = GameDataRepository<SettingsKey>::GetBool(SettingsKey::IsVibroEnabled, true);
}

void VibroController::PlayShort() {
    Play(HapticType::Short);
}

void VibroController::PlayLong() {
    Play(HapticType::Long);
}

void VibroController::Play(HapticType type) {
    if (isEnabled) {
        Haptics::Play(type == HapticType::Long ? HapticPulse::Long : HapticPulse::Short);
    }
}

Routine VibroController::Block(float seconds) {
    isBlocked = true;
    co_await WaitForSeconds{seconds};
    isBlocked = false;
}

}  // namespace kivo
