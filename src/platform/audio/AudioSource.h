#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace kivo {

// A named sound: mono PCM samples in [-1, 1] at a sample rate.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f;
    }
};

// Plays clips on a scene object. One-shots play over each other and run on in
// game time whether or not the source is muted: a muted source plays silence,
// and unmuting it lets only what is left of its sounds be heard.
class AudioSource : public Component {
  public:
    bool mute = false;
    float volume = 1.0f;

    // Starts `clip` now, over whatever this source is playing.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    void Stop();

    bool isPlaying() const { return !voices_.empty(); }
    size_t voiceCount() const { return voices_.size(); }

    // Mixes what this source makes heard from now on into `out` (mono, at
    // `sampleRate`, added to what is there); a muted source adds nothing.
    void Mix(std::span<float> out, int sampleRate) const;

    void Update() override;

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale;
        double startedAt;
    };
    std::vector<Voice> voices_;
};

}  // namespace kivo
