/*
 * Turns 16-bit samples into floats by dividing by 32768: -32768 becomes exactly -1, 32767 just
 * under 1.
 */
#include "platform/audio/AudioClip.h"

namespace kivo {

AudioClip AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& pcm, int sampleRate) {
    AudioClip clip{std::move(name), sampleRate, std::vector<float>(pcm.size())};
    for (size_t i = 0; i < pcm.size(); ++i) {
        clip.samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    }
    return clip;
}

}  // namespace kivo
