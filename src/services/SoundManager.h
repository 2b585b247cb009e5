#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/object/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

// Owns the game, interface and music audio sources, plays one-shots on them
// and holds the sound switch (which mutes all three) with its settings toggle.
class SoundManager : public Component {
  public:
    Ref<AudioSource> gameSource;
    Ref<AudioSource> uiSource;
    Ref<AudioSource> musicSource;
    Ref<Animator> toggleSettingsSoundAnimator;
    bool isSoundEnabled = true;

    void PlaySingleSound(const AudioClip& clip);
    // Mutes every source when false.
    void EnableSounds(bool enabled);

    // The scene's sound manager, or null.
    static SoundManager* Instance() { return instance_.get(); }
    // One-line access for the game's moments: `clip` once on the game source,
    // or on the interface source; nothing without a sound manager.
    static void PlayGameSound(const AudioClip& clip, float volumeScale = 1.0f);
    static void PlayInterfaceSound(const AudioClip& clip);
    void OnOpenSettings();
    void OnSoundToggleClicked();

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline Ref<SoundManager> instance_;

    void SetToggle(bool value);
};

}  // namespace kivo
