/*
 * Keeps the list of playing voices and sums them into the device's buffer on demand. Play appends
 * a voice, Mix moves its position on and drops a finished one-shot, and the stop methods take
 * voices out early. Volume and mute sit in a separate table by owner that Mix looks up on each
 * call, so a change also reaches voices already playing. One non-recursive mutex guards this
 * state, so a method holding it must not call another that locks; the output opener stays outside
 * it.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

#include "platform/loop/Application.h"

namespace kivo::audio {

AudioMixer& AudioMixer::Instance() {
    // Never destroyed: the device thread may still mix while statics go away.
    // In the background it holds every voice where it is, silent.
    static AudioMixer* mixer = [] {
        auto* m = new AudioMixer;
        Application::AddPauseListener([m](bool paused) { m->SetPaused(paused); });
        return m;
    }();
    return *mixer;
}

bool AudioMixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void AudioMixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool AudioMixer::attached() const {
    std::lock_guard lock(mutex_);
    return attached_;
}

void AudioMixer::SetAttached(bool attached) {
    std::lock_guard lock(mutex_);
    attached_ = attached;
    if (!attached_) {
        // Voices do not survive a detach, but the owners' volume and mute settings do.
        voices_.clear();
    }
}

int AudioMixer::outputRate() const {
    std::lock_guard lock(mutex_);
    return outputRate_;
}

void AudioMixer::SetOutputRate(int rate) {
    std::lock_guard lock(mutex_);
    // Mix divides by this rate, so it must stay above zero.
    outputRate_ = rate > 0 ? rate : AudioClip::kSampleRate;
}

void AudioMixer::SetOutputOpener(std::function<void()> open) {
    openOutput_ = std::move(open);
}

bool AudioMixer::audible() const {
    return openOutput_ || attached();
}

void AudioMixer::RequestOutput() {
    if (openOutput_) {
        // Called without the mutex held, so the opener is free to call SetAttached or
        // SetOutputRate, which lock it.
        openOutput_();
    }
}

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                                     uint64_t owner) {
    // Ids start at 1, so 0 can mean "no voice". Refusing empty clips also matters to Mix, where a
    // loop of size 0 could never wrap to a valid index.
    if (!clip || clip->empty()) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        // Voices are stored in starting order, so the first one-shot found is the oldest. If all
        // are loops, the oldest loop gives way.
        auto oldest =
            std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
    }
    VoiceId id = nextVoice_++;
    // A voice's volume has no upper bound here, unlike an owner's, which SetOwner clamps to 0..1.
    voices_.push_back({id, owner, std::move(clip), 0.0, std::max(0.0f, volume), loop});
    return id;
}

void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [owner](const Voice& v) { return v.owner == owner; });
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::SetOwner(uint64_t owner, float volume, bool muted) {
    std::lock_guard lock(mutex_);
    owners_[owner] = {std::clamp(volume, 0.0f, 1.0f), muted};
}

void AudioMixer::RemoveOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [owner](const Voice& v) { return v.owner == owner; });
    owners_.erase(owner);
}

uint64_t AudioMixer::NewOwner() {
    std::lock_guard lock(mutex_);
    return nextOwner_++;
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) {
        return;
    }
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_) {
        return;
    }
    for (Voice& v : voices_) {
        auto it = owners_.find(v.owner);
        // An owner without an entry plays at full volume, unmuted.
        Owner o = it != owners_.end() ? it->second : Owner{};
        float gain = o.muted ? 0.0f : v.volume * o.volume;
        const std::vector<float>& s = v.clip->samples;
        double size = static_cast<double>(s.size());
        // Clip samples per output sample: a 22050 Hz clip at 44100 Hz steps by 0.5, so each sample
        // is used twice.
        double step = static_cast<double>(v.clip->sampleRate) / outputRate_;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= size) {
                if (!v.loop) {
                    break;
                }
                // Subtracting keeps the fraction, so the loop stays in time: 100.25 in a clip of
                // 100 samples goes on at 0.25.
                v.position -= size;
            }
            out[i] += s[static_cast<size_t>(v.position)] * gain;
            v.position += step;
        }
    }
    // Finished one-shots go only after the loop above, which must not have its vector changed
    // while it runs.
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->samples.size());
    });
    for (int i = 0; i < frames; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

std::vector<std::string> AudioMixer::PlayingClips() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Voice& v : voices_) {
        names.push_back(v.clip->name);
    }
    return names;
}

void AudioMixer::Clear() {
    std::lock_guard lock(mutex_);
    // The id counters are not reset, so an old id cannot match a voice started later.
    voices_.clear();
    owners_.clear();
}

}  // namespace kivo::audio
