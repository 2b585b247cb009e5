#include "platform/audio/AudioSource.h"

#include "platform/time/Time.h"

namespace kivo {

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (clip.samples.empty() || clip.sampleRate <= 0) {
        return;
    }
    voices_.push_back({std::make_shared<const AudioClip>(clip), volumeScale, Time::timeAsDouble()});
}

void AudioSource::Stop() {
    voices_.clear();
}

void AudioSource::Mix(std::span<float> out, int sampleRate) const {
    if (mute || sampleRate <= 0) {
        return;
    }
    double now = Time::timeAsDouble();
    for (const Voice& v : voices_) {
        const AudioClip& clip = *v.clip;
        double elapsed = now - v.startedAt;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = elapsed + static_cast<double>(i) / sampleRate;
            auto index = static_cast<size_t>(t * clip.sampleRate);
            if (index >= clip.samples.size()) {
                break;
            }
            out[i] += clip.samples[index] * volume * v.volumeScale;
        }
    }
}

void AudioSource::Update() {
    double now = Time::timeAsDouble();
    std::erase_if(voices_, [now](const Voice& v) { return now - v.startedAt >= v.clip->length(); });
}

}  // namespace kivo
