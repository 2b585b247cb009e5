#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/object/Component.h"

namespace kivo::audio {

// Plays sounds: its `clip` with Play (looping when `loop`), and any number of
// one-shots over it with PlayOneShot. A muted source is silent: one-shots
// asked for while muted are dropped (nothing waits to play on unmute), and its
// clip goes on silently. Disabling or hiding the source stops its sounds, and
// a disabled or hidden source plays nothing.
class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;

    bool mute() const { return mute_; }
    void SetMute(bool mute);
    float volume() const { return volume_; }
    // Clamped to [0, 1].
    void SetVolume(float volume);

    void Play();
    void Stop();
    // Whether the clip started by Play still plays.
    bool isPlaying() const;
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    uint64_t ownerId() const { return owner_; }

  private:
    void Push();

    uint64_t owner_;
    AudioMixer::VoiceId main_ = 0;
    bool mute_ = false;
    float volume_ = 1;
};

}  // namespace kivo::audio
