/*
 * Keeps a list of this source's sounds timed by the game clock and, while the mixer is attached,
 * starts a twin of each sound there. Play and PlayOneShot both end in StartVoice, which records
 * the start time and the twin's id, or 0 without one. Update expires entries by clip length,
 * independently of the mixer's own playback. The owner id taken at construction ties the mixer's
 * voices, volume and mute to this source until the destructor removes them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"
#include "platform/time/Time.h"

namespace kivo {

using audio::AudioMixer;

AudioSource::AudioSource() : owner_(AudioMixer::Instance().NewOwner()) {}

AudioSource::~AudioSource() {
    AudioMixer::Instance().RemoveOwner(owner_);
}

void AudioSource::SyncOutput() {
    // Pushes only changes, which spares the mixer's lock in most frames.
    if (pushedVolume_ != volume || pushedMute_ != mute) {
        pushedVolume_ = volume;
        pushedMute_ = mute;
        AudioMixer::Instance().SetOwner(owner_, volume, mute);
    }
}

void AudioSource::StartVoice(std::shared_ptr<const AudioClip> sound, float volumeScale,
                             bool looping, bool main) {
    uint64_t output = 0;
    AudioMixer& mixer = AudioMixer::Instance();
    if (mixer.attached()) {
        // Comes before Play so that the device thread never mixes the new voice at an outdated
        // volume.
        SyncOutput();
        output = mixer.Play(sound, volumeScale, looping, owner_);
    }
    voices_.push_back({std::move(sound), volumeScale, Time::timeAsDouble(), looping, main, output});
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (oneShot.empty() || !isActiveAndEnabled()) {
        return;
    }
    // Copied, because the caller's clip may be gone before the sound ends.
    StartVoice(std::make_shared<const AudioClip>(oneShot), volumeScale, false, false);
}

void AudioSource::Play() {
    AudioMixer& mixer = AudioMixer::Instance();
    // The old main voice goes before the clip is checked, so Play without a usable clip still ends
    // it.
    std::erase_if(voices_, [&mixer](const Voice& v) {
        if (v.main && v.output) {
            mixer.Stop(v.output);
        }
        return v.main;
    });
    if (!clip || clip->empty() || !isActiveAndEnabled()) {
        return;
    }
    StartVoice(clip, 1.0f, loop, true);
}

void AudioSource::Stop() {
    voices_.clear();
    AudioMixer::Instance().StopOwner(owner_);
}

void AudioSource::Mix(std::span<float> out, int sampleRate) const {
    if (mute || sampleRate <= 0) {
        return;
    }
    double now = Time::timeAsDouble();
    for (const Voice& v : voices_) {
        const AudioClip& c = *v.clip;
        double elapsed = now - v.startedAt;
        for (size_t i = 0; i < out.size(); ++i) {
            // The position follows from the start time and nothing is advanced: 0.5 s into a 44100
            // Hz clip, reading begins at sample 22050.
            double t = elapsed + static_cast<double>(i) / sampleRate;
            auto index = static_cast<size_t>(t * c.sampleRate);
            if (v.loop) {
                index %= c.samples.size();
            } else if (index >= c.samples.size()) {
                break;
            }
            out[i] += c.samples[index] * volume * v.volumeScale;
        }
    }
}

void AudioSource::Awake() {
    // Must precede Play: StartVoice sends a sound to the mixer only if it is already attached.
    audio::AudioMixer::Instance().RequestOutput();
    SyncOutput();
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::Update() {
    double now = Time::timeAsDouble();
    std::erase_if(voices_, [now](const Voice& v) {
        return !v.loop && now - v.startedAt >= v.clip->length();
    });
    SyncOutput();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace kivo
