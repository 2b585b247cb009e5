#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace kivo::audio {

// Mixes the playing sounds into one mono stream. The audio device's thread
// calls Mix; the frame thread starts and stops voices. Each voice belongs to
// an owner (an audio source) whose volume and mute apply to it. At most
// kMaxVoices play at once: a new sound then replaces the oldest one-shot.
// Without an audio device nothing calls Mix, so voices only end when stopped
// or replaced (tests mix by hand).
class AudioMixer {
  public:
    using VoiceId = uint64_t;
    static constexpr size_t kMaxVoices = 32;

    // The mixer the audio device plays.
    static AudioMixer& Instance();

    // Starts a clip for `owner`; 0 when the clip is empty.
    VoiceId Play(const AudioClip& clip, float volume, bool loop, uint64_t owner);
    void Stop(VoiceId voice);
    void StopOwner(uint64_t owner);
    bool IsPlaying(VoiceId voice) const;
    // Volume (0 to 1) and mute of an owner's voices; muted voices go on
    // silently, so a muted looping sound is heard again when unmuted.
    void SetOwner(uint64_t owner, float volume, bool muted);
    void RemoveOwner(uint64_t owner);
    // A fresh owner id.
    uint64_t NewOwner();

    // Writes `frames` mono samples (overwriting `out`), clamped to [-1, 1],
    // and advances the voices.
    void Mix(float* out, int frames);

    size_t voiceCount() const;
    // Stops everything and forgets the owners.
    void Clear();

  private:
    struct Voice {
        VoiceId id;
        uint64_t owner;
        std::shared_ptr<const std::vector<float>> samples;
        size_t position;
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
};

}  // namespace kivo::audio
