#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivo {

// A named sound: mono PCM samples in [-1, 1] at a sample rate (the game's own
// sounds are 44.1 kHz).
struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int sampleRate = kSampleRate;
    std::vector<float> samples;

    bool empty() const { return samples.empty() || sampleRate <= 0; }
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f;
    }

    // From 16-bit PCM.
    static AudioClip FromPcm16(std::string name, const std::vector<int16_t>& pcm,
                               int sampleRate = kSampleRate);
};

}  // namespace kivo
