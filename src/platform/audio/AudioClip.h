#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kivo::audio {

// A sound: mono PCM at 44.1 kHz, float samples in [-1, 1]. Copies share the
// samples, so a clip stays alive while it plays even when its owner is gone.
class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;

    AudioClip() = default;
    // Samples outside [-1, 1] are clamped.
    AudioClip(std::string name, std::vector<float> samples);
    static AudioClip FromPcm16(std::string name, const std::vector<int16_t>& samples);

    const std::string& name() const { return name_; }
    bool empty() const { return !samples_ || samples_->empty(); }
    size_t sampleCount() const { return samples_ ? samples_->size() : 0; }
    float length() const { return static_cast<float>(sampleCount()) / kSampleRate; }
    std::span<const float> samples() const;
    const std::shared_ptr<const std::vector<float>>& buffer() const { return samples_; }

  private:
    std::string name_;
    std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace kivo::audio
