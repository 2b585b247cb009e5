/*
 * Shows the haptics and sound switches, storing the first and only mirroring the second. Start and
 * a click both go through SetVibroEnabled, so the flag, picture, stored value and haptics helper
 * stay in step.
 */
#include "screens/SettingsScreen.h"

#include "core/GameDataRepository.h"
#include "core/SettingsKey.h"
#include "platform/object/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/VibroControllerHelper.h"

namespace kivo {

void SettingsScreen::Start() {
    // With nothing stored yet the switch starts on, and the call saves that value at once.
    SetVibroEnabled(GameDataRepository<SettingsKey>::GetBool(SettingsKey::IsVibroEnabled, true));
    if (ui::Button* button = vibroButton.get()) {
        button->onClick.AddListener([this] { OnVibroClicked(); });
    }
}

void SettingsScreen::SetVibroEnabled(bool isEnabled) {
    isVibroEnabled = isEnabled;
    if (ui::Image* image = vibroImage.get()) {
        image->sprite = isEnabled ? vibroOn : vibroOff;
    }
    GameDataRepository<SettingsKey>::SaveBool(SettingsKey::IsVibroEnabled, isEnabled);
    VibroControllerHelper::SetVibroEnabled(isEnabled);
}

void SettingsScreen::OnVibroClicked() {
    SetVibroEnabled(!isVibroEnabled);
}

// The sound state is read from the animator every frame, so no event is needed when it changes.
void SettingsScreen::LateUpdate() {
    Animator* toggle = soundToggle.get();
    ui::Image* image = soundImage.get();
    if (toggle && image) {
        image->sprite = toggle->GetBool("isSoundEnabled") ? vibroOn : vibroOff;
    }
}

}  // namespace kivo
