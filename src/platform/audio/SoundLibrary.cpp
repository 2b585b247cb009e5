#include "platform/audio/SoundLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>

namespace kivo {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 6.2831853f;
constexpr float kPeak = 0.8f;

size_t Samples(float seconds) {
    return static_cast<size_t>(seconds * kRate);
}

// Deterministic noise of our own, so sounds never draw from the game's generator.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Rises over `attack` seconds, then decays exponentially with `decay` seconds per e-fold.
float Envelope(float t, float attack, float decay) {
    float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    return rise * std::exp(-std::max(0.0f, t - attack) / decay);
}

// A short fade at the end so a clip never stops on a click.
void FadeTail(std::vector<float>& s, float seconds) {
    size_t n = std::min(s.size(), Samples(seconds));
    for (size_t i = 0; i < n; ++i) {
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
    }
}

// Scales to the common peak; `fadeTail` unless the clip loops seamlessly.
AudioClip Normalised(const char* name, std::vector<float> s, bool fadeTail = true) {
    if (fadeTail) {
        FadeTail(s, 0.01f);
    }
    float peak = 0;
    for (float v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    if (peak > 0) {
        for (float& v : s) {
            v *= kPeak / peak;
        }
    }
    return AudioClip{name, AudioClip::kSampleRate, std::move(s)};
}

// A bright tone: a sine with a little of its third and fifth harmonics.
float Bell(float phase) {
    return std::sin(phase) + 0.3f * std::sin(3 * phase) + 0.1f * std::sin(5 * phase);
}

void AddNote(std::vector<float>& s, float start, float duration, float freq, float decay,
             float gain, float (*wave)(float)) {
    size_t first = Samples(start);
    size_t count = Samples(duration);
    if (s.size() < first + count) {
        s.resize(first + count, 0);
    }
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kRate;
        s[first + i] += gain * Envelope(t, 0.004f, decay) * wave(kTwoPi * freq * t);
    }
}

float Sine(float phase) {
    return std::sin(phase);
}

float Triangle(float phase) {
    float x = std::fmod(phase / kTwoPi, 1.0f);
    return 4 * std::fabs(x - 0.5f) - 1;
}

AudioClip MakeCoin() {
    std::vector<float> s;
    AddNote(s, 0.0f, 0.09f, 987.77f, 0.05f, 0.7f, Bell);
    AddNote(s, 0.07f, 0.30f, 1318.51f, 0.09f, 0.8f, Bell);
    return Normalised("coin", std::move(s));
}

// A thud: a falling low tone under low-passed noise. The knock and the sponge's
// puff are two of them.
struct Thud {
    const char* name;
    float length;
    float freq;       // the tone's end frequency
    float drop;       // how far above it the tone starts
    float dropTime;   // how fast it falls
    float smoothing;  // the noise's low-pass; smaller is darker
    float attack;
    float decay;
    float tone;
    float noise;
};

AudioClip MakeThud(const Thud& thud) {
    std::vector<float> s(Samples(thud.length));
    Noise noise;
    float low = 0;
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float freq = thud.freq + thud.drop * std::exp(-t / thud.dropTime);
        phase += kTwoPi * freq / kRate;
        low += (noise.Next() - low) * thud.smoothing;
        s[i] =
            Envelope(t, thud.attack, thud.decay) * (thud.tone * std::sin(phase) + thud.noise * low);
    }
    return Normalised(thud.name, std::move(s));
}

AudioClip MakeHit() {
    return MakeThud({"hit", 0.2f, 60, 90, 0.03f, 0.15f, 0.002f, 0.045f, 0.8f, 0.6f});
}

AudioClip MakeSquish() {
    return MakeThud({"squish", 0.16f, 70, 50, 0.04f, 0.05f, 0.012f, 0.04f, 0.5f, 0.9f});
}

AudioClip MakeFall() {
    std::vector<float> s(Samples(0.75f));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float u = t / 0.75f;
        float freq = 720 * std::pow(150.0f / 720.0f, u) * (1 + 0.02f * std::sin(kTwoPi * 7 * t));
        phase += kTwoPi * freq / kRate;
        float amp = std::min(1.0f, t / 0.02f) * (1 - u);
        s[i] = amp * (std::sin(phase) + 0.2f * std::sin(2 * phase));
    }
    return Normalised("fall", std::move(s));
}

AudioClip MakeFinish() {
    std::vector<float> s;
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        bool last = i == 3;
        AddNote(s, 0.12f * static_cast<float>(i), last ? 0.6f : 0.2f, notes[i],
                last ? 0.25f : 0.08f, 0.6f, Triangle);
    }
    return Normalised("finish", std::move(s));
}

AudioClip MakeButton() {
    std::vector<float> s(Samples(0.05f));
    Noise noise;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        s[i] = Envelope(t, 0.001f, 0.008f) * (std::sin(kTwoPi * 1500 * t) + 0.15f * noise.Next());
    }
    return Normalised("button", std::move(s));
}

AudioClip MakeBeep(const char* name, float freq, float seconds) {
    std::vector<float> s(Samples(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float edge = std::min({1.0f, t / 0.005f, (seconds - t) / 0.03f});
        s[i] = std::max(0.0f, edge) * Sine(kTwoPi * freq * t);
    }
    return Normalised(name, std::move(s));
}

float Midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

AudioClip MakeGiftOpen() {
    // Band-passed noise that swells and rises under the lid...
    constexpr float kWhoosh = 0.35f;
    std::vector<float> s(Samples(kWhoosh));
    Noise noise;
    float low = 0, band = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / kWhoosh;
        const float cut = 0.02f + 0.25f * u;
        low += (noise.Next() - low) * cut;
        band += (low - band) * 0.5f;
        s[i] = 0.5f * u * u * (low - band);
    }
    // ...then the sparkle: quick high bells climbing a major chord.
    const int sparkle[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) {
        AddNote(s, kWhoosh - 0.03f + 0.05f * static_cast<float>(i), 0.45f, Midi(sparkle[i]), 0.12f,
                0.35f, Bell);
    }
    return Normalised("gift open", std::move(s));
}

AudioClip MakeNewCharacter() {
    // Three quick steps up to a held chord of C major, the top doubled by a
    // slightly detuned bell so the chord shimmers as it rings out.
    std::vector<float> s;
    const int steps[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        AddNote(s, 0.1f * static_cast<float>(i), 0.18f, Midi(steps[i]), 0.07f, 0.5f, Triangle);
    }
    const float chordStart = 0.3f;
    for (int note : {60, 64, 67, 72, 79}) {
        AddNote(s, chordStart, 1.15f, Midi(note), 0.45f, 0.28f, Triangle);
    }
    AddNote(s, chordStart, 1.15f, Midi(84), 0.4f, 0.18f, Bell);
    AddNote(s, chordStart + 0.01f, 1.1f, Midi(84) * 1.004f, 0.4f, 0.14f, Bell);
    return Normalised("new character", std::move(s));
}

// Eight bars of a gentle four-chord loop: a soft pad, a bass on the strong
// beats, a bell arpeggio in eighths and a faint off-beat shaker. What rings
// past the end folds back onto the beginning, so the loop has no seam.
AudioClip MakeMusic() {
    constexpr float kBar = 2.0f;  // 120 beats a minute, four to the bar
    constexpr float kEighth = kBar / 8;
    constexpr int kBars = 8;
    // Root, third and fifth of C, A minor, F and G (MIDI notes).
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // Chord tones walked by the arpeggio; the second half climbs higher.
    const int walk[2][8] = {{0, 1, 2, 1, 0, 1, 2, 1}, {0, 1, 2, 3, 2, 1, 2, 3}};
    const size_t loopLength = Samples(kBar * kBars);
    std::vector<float> s(loopLength, 0);
    for (int bar = 0; bar < kBars; ++bar) {
        const int* chord = chords[bar % 4];
        const float start = kBar * static_cast<float>(bar);
        for (int i = 0; i < 3; ++i) {
            AddNote(s, start, kBar + 0.4f, Midi(chord[i] - 12), 1.4f, 0.12f, Sine);
        }
        AddNote(s, start, 0.9f, Midi(chord[0] - 24), 0.35f, 0.35f, Triangle);
        AddNote(s, start + kBar / 2, 0.9f, Midi(chord[0] - 24), 0.35f, 0.3f, Triangle);
        const int* steps = walk[bar / 4];
        for (int e = 0; e < 8; ++e) {
            int step = steps[e];
            int note = step < 3 ? chord[step] : chord[0] + 12;
            AddNote(s, start + kEighth * static_cast<float>(e), 0.4f, Midi(note + 12), 0.11f,
                    e % 2 == 0 ? 0.16f : 0.11f, Bell);
        }
    }
    Noise noise;
    for (int beat = 0; beat < kBars * 4; ++beat) {
        size_t first = Samples(kEighth * static_cast<float>(2 * beat + 1));
        size_t count = Samples(0.05f);
        float hp = 0;
        float last = 0;
        for (size_t i = 0; i < count && first + i < s.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            float n = noise.Next();
            hp = 0.7f * (hp + n - last);  // high-passed noise
            last = n;
            s[first + i] += 0.04f * Envelope(t, 0.002f, 0.012f) * hp;
        }
    }
    for (size_t i = loopLength; i < s.size(); ++i) {
        s[i - loopLength] += s[i];
    }
    s.resize(loopLength);
    s.shrink_to_fit();
    return Normalised("music", std::move(s), false);
}

}  // namespace

namespace {

// The music bed being made, or made: on a thread of its own once prepared,
// else by the first caller of Music().
std::shared_future<std::shared_ptr<const AudioClip>> StartMusic(std::launch policy) {
    static std::mutex mutex;
    static std::shared_future<std::shared_ptr<const AudioClip>> music;
    std::lock_guard lock(mutex);
    if (!music.valid()) {
        music = std::async(policy, [] {
                    return std::make_shared<const AudioClip>(MakeMusic());
                }).share();
    }
    return music;
}

}  // namespace

void SoundLibrary::PrepareMusic() {
    StartMusic(std::launch::async);
}

const std::shared_ptr<const AudioClip>& SoundLibrary::Music() {
    static const std::shared_ptr<const AudioClip> clip = StartMusic(std::launch::deferred).get();
    return clip;
}

const AudioClip& SoundLibrary::Coin() {
    static const AudioClip clip = MakeCoin();
    return clip;
}
const AudioClip& SoundLibrary::Hit() {
    static const AudioClip clip = MakeHit();
    return clip;
}
const AudioClip& SoundLibrary::Squish() {
    static const AudioClip clip = MakeSquish();
    return clip;
}
const AudioClip& SoundLibrary::Fall() {
    static const AudioClip clip = MakeFall();
    return clip;
}
const AudioClip& SoundLibrary::Finish() {
    static const AudioClip clip = MakeFinish();
    return clip;
}
const AudioClip& SoundLibrary::Button() {
    static const AudioClip clip = MakeButton();
    return clip;
}
const AudioClip& SoundLibrary::CountdownBeep() {
    static const AudioClip clip = MakeBeep("countdown beep", 880, 0.15f);
    return clip;
}
const AudioClip& SoundLibrary::CountdownGo() {
    static const AudioClip clip = MakeBeep("countdown go", 1760, 0.35f);
    return clip;
}

const AudioClip& SoundLibrary::GiftOpen() {
    static const AudioClip clip = MakeGiftOpen();
    return clip;
}
const AudioClip& SoundLibrary::NewCharacter() {
    static const AudioClip clip = MakeNewCharacter();
    return clip;
}

std::vector<const AudioClip*> SoundLibrary::All() {
    return {&Coin(),   &Hit(),           &Squish(),      &Fall(),     &Finish(),
            &Button(), &CountdownBeep(), &CountdownGo(), &GiftOpen(), &NewCharacter()};
}

}  // namespace kivo
