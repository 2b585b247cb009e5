#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/object/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

// Owns the game and interface audio sources, plays interface one-shots and
// holds the sound switch with its settings toggle.
class SoundManager : public Component {
  public:
    Ref<AudioSource> gameSource;
    Ref<AudioSource> uiSource;
    Ref<Animator> toggleSettingsSoundAnimator;
    bool isSoundEnabled = true;

    void PlaySingleSound(const AudioClip& clip);
    // Mutes both sources when false.
    void EnableSounds(bool enabled);
    void OnOpenSettings();
    void OnSoundToggleClicked();

    void Awake() override;

  private:
    void SetToggle(bool value);
};

}  // namespace kivo
