#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioOutput.h"

namespace kivo::audio {

AudioSource::AudioSource() : owner_(AudioMixer::Instance().NewOwner()) {
    Push();
}

AudioSource::~AudioSource() {
    AudioMixer::Instance().RemoveOwner(owner_);
}

void AudioSource::Push() {
    AudioMixer::Instance().SetOwner(owner_, volume_, mute_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Push();
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    Push();
}

void AudioSource::Play() {
    AudioMixer& m = AudioMixer::Instance();
    if (main_) {
        m.Stop(main_);
        main_ = 0;
    }
    if (isActiveAndEnabled()) {
        main_ = m.Play(clip, 1, loop, owner_);
    }
}

void AudioSource::Stop() {
    if (main_) {
        AudioMixer::Instance().Stop(main_);
        main_ = 0;
    }
}

bool AudioSource::isPlaying() const {
    return main_ != 0 && AudioMixer::Instance().IsPlaying(main_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (mute_ || volume_ <= 0 || volumeScale <= 0 || !isActiveAndEnabled()) {
        return;
    }
    AudioMixer::Instance().Play(oneShot, volumeScale, false, owner_);
}

void AudioSource::Awake() {
    EnsureOutput();
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    AudioMixer::Instance().StopOwner(owner_);
    main_ = 0;
}

void AudioSource::OnDestroy() {
    AudioMixer::Instance().RemoveOwner(owner_);
    main_ = 0;
}

}  // namespace kivo::audio
