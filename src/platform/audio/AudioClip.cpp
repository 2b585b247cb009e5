#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace kivo::audio {

AudioClip::AudioClip(std::string name, std::vector<float> samples) : name_(std::move(name)) {
    for (float& s : samples) {
        s = std::clamp(s, -1.0f, 1.0f);
    }
    samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
}

AudioClip AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& samples) {
    std::vector<float> f(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        f[i] = static_cast<float>(samples[i]) / 32768.0f;
    }
    return AudioClip(std::move(name), std::move(f));
}

std::span<const float> AudioClip::samples() const {
    if (!samples_) {
        return {};
    }
    return {samples_->data(), samples_->size()};
}

}  // namespace kivo::audio
