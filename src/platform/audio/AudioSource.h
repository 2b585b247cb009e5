#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"

namespace kivo {

// Plays clips on a scene object: `clip` with Play (looping when `loop`) and
// one-shots over it. Sounds run on in game time whether or not the source is
// muted: a muted source plays silence, and unmuting it lets only what is left
// of its sounds be heard (nothing waits to start later). Hiding or disabling
// the source stops its sounds; a hidden source plays nothing. While an audio
// output is open the sounds also go to the device (volume and mute follow
// within a frame).
class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    bool mute = false;
    float volume = 1.0f;
    // Shared, not copied: a source plays the clip it is given.
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    // Starts `oneShot` now, over whatever this source is playing.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    // Starts `clip` from its beginning, replacing the clip started before
    // (one-shots go on).
    void Play();
    // Ends every sound of this source.
    void Stop();

    bool isPlaying() const { return !voices_.empty(); }
    size_t voiceCount() const { return voices_.size(); }

    // Mixes what this source makes heard from now on into `out` (mono, at
    // `sampleRate`, added to what is there); a muted source adds nothing.
    void Mix(std::span<float> out, int sampleRate) const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale;
        double startedAt;
        bool loop;
        bool main;  // started by Play
        uint64_t output;
    };
    void StartVoice(std::shared_ptr<const AudioClip> sound, float volumeScale, bool looping,
                    bool main);
    void SyncOutput();

    std::vector<Voice> voices_;
    uint64_t owner_;
    float pushedVolume_ = -1;
    bool pushedMute_ = false;
};

}  // namespace kivo
