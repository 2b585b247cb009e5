/*
 * Plays one-shot sounds through the current manager and applies one saved sound switch to its
 * sources. Awake publishes the instance and loads the switch, so it has to run before the static
 * play calls have an effect. A click on the settings toggle updates the sources, the animator and
 * the saved value together.
 */
#include "services/SoundManager.h"

#include "core/GameDataRepository.h"

namespace kivo {

namespace {
const char* const kToggleParameter = "isSoundEnabled";
}

void SoundManager::Awake() {
    instance_ = this;
    isSoundEnabled = GameDataRepository<GameDataKeys>::GetBool(GameDataKeys::IsSoundEnabled, true);
    EnableSounds(isSoundEnabled);
}

void SoundManager::OnDestroy() {
    // Another manager's Awake may have taken over the instance by now; clearing it regardless
    // would cut the static calls off from that manager.
    if (instance_.get() == this) {
        instance_ = nullptr;
    }
}

void SoundManager::PlayGameSound(const AudioClip& clip, float volumeScale) {
    if (SoundManager* manager = Instance()) {
        if (AudioSource* source = manager->gameSource.get()) {
            source->PlayOneShot(clip, volumeScale);
        }
    }
}

void SoundManager::PlayInterfaceSound(const AudioClip& clip) {
    if (SoundManager* manager = Instance()) {
        manager->PlaySingleSound(clip);
    }
}

void SoundManager::PlaySingleSound(const AudioClip& clip) {
    if (AudioSource* source = uiSource.get()) {
        source->PlayOneShot(clip);
    }
}

void SoundManager::EnableSounds(bool enabled) {
    for (AudioSource* source : {gameSource.get(), uiSource.get(), musicSource.get()}) {
        if (source) {
            source->mute = !enabled;
        }
    }
}

void SoundManager::SetToggle(bool value) {
    if (Animator* toggle = toggleSettingsSoundAnimator.get()) {
        toggle->SetBool(kToggleParameter, value);
    }
}

// Awake does not touch the animator, so the toggle is brought in line with the switch here.
void SoundManager::OnOpenSettings() {
    SetToggle(isSoundEnabled);
}

void SoundManager::OnSoundToggleClicked() {
    isSoundEnabled = !isSoundEnabled;
    EnableSounds(isSoundEnabled);
    SetToggle(isSoundEnabled);
    GameDataRepository<GameDataKeys>::SaveBool(GameDataKeys::IsSoundEnabled, isSoundEnabled);
}

}  // namespace kivo
