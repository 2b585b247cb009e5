#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace kivo::audio {

// Mixes what the audio sources play into the mono stream of the audio device.
// The device's thread calls Mix; the frame thread starts and stops voices and
// sets each owner's (source's) volume and mute. Muted voices go on silently.
// Sources send their sounds here only while the mixer is attached (an output
// is open, or a test attached it); at most kMaxVoices play at once, a new
// sound replacing the oldest one-shot.
class AudioMixer {
  public:
    using VoiceId = uint64_t;
    static constexpr size_t kMaxVoices = 32;

    static AudioMixer& Instance();

    // Paused (the application in the background), Mix writes silence and
    // every voice stays where it was until the pause ends.
    bool paused() const;
    void SetPaused(bool paused);

    bool attached() const;
    void SetAttached(bool attached);
    // The rate Mix writes at.
    int outputRate() const;
    void SetOutputRate(int rate);

    // How the back end opens its output (the desktop sets it when its window
    // is up; headless there is none). Audio sources ask for the output as they
    // wake. Frame thread only.
    void SetOutputOpener(std::function<void()> open);
    void RequestOutput();
    // Whether what the sources play can be heard: an output is open or can be
    // opened. Headless nothing is, and what only makes sound can be left out.
    bool audible() const;

    // Starts a clip for `owner`; 0 when the clip is empty.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, uint64_t owner);
    void Stop(VoiceId voice);
    void StopOwner(uint64_t owner);
    bool IsPlaying(VoiceId voice) const;
    void SetOwner(uint64_t owner, float volume, bool muted);
    void RemoveOwner(uint64_t owner);
    uint64_t NewOwner();

    // Writes `frames` mono samples at the output rate (overwriting `out`),
    // clamped to [-1, 1], and advances the voices.
    void Mix(float* out, int frames);

    size_t voiceCount() const;
    // The names of the clips its voices play, oldest first.
    std::vector<std::string> PlayingClips() const;
    // Stops every voice and forgets the owners (the attachment stays).
    void Clear();

  private:
    struct Voice {
        VoiceId id;
        uint64_t owner;
        std::shared_ptr<const AudioClip> clip;
        double position;  // in clip samples
        float volume;
        bool loop;
    };
    struct Owner {
        float volume = 1;
        bool muted = false;
    };

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::unordered_map<uint64_t, Owner> owners_;
    VoiceId nextVoice_ = 1;
    uint64_t nextOwner_ = 1;
    bool attached_ = false;
    bool paused_ = false;
    std::function<void()> openOutput_;
    int outputRate_ = AudioClip::kSampleRate;
};

}  // namespace kivo::audio
