/*
 * Checks sound from the clips up to the output device. A source keeps its own voices in game time,
 * moved on by engine frames, and passes them to one mixer shared by the process, whose voices move
 * on when Mix is called. Most tests stand in for the device: the fixture attaches the mixer and
 * pulls samples by hand, so the two clocks can be driven apart. The rest check the generated clips
 * and the music, PCM scaling and opening an output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/base/Log.h"
#include "platform/desktop/AudioOutput.h"
#include "platform/loop/Engine.h"

namespace kivo {
namespace {

using audio::AudioMixer;

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) {
        p = std::max(p, std::fabs(v));
    }
    return p;
}

// The device mixer, attached as an open output would attach it.
class AudioMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The mixer outlives each test, so voices and the output rate left by another one are
        // reset here before attaching.
        mixer.Clear();
        mixer.SetOutputRate(AudioClip::kSampleRate);
        mixer.SetAttached(true);
    }
    void TearDown() override {
        mixer.SetAttached(false);
        mixer.Clear();
    }
    std::vector<float> MixFrames(int frames) {
        // Filled with 99 so that a sample Mix leaves unwritten shows up in the checks instead of
        // passing for silence.
        std::vector<float> out(static_cast<size_t>(frames), 99.0f);
        mixer.Mix(out.data(), frames);
        return out;
    }
    AudioSource& Source() {
        return engine.scene().CreateGameObject("sound").AddComponent<AudioSource>();
    }
    static std::shared_ptr<const AudioClip> Shared(AudioClip c) {
        return std::make_shared<const AudioClip>(std::move(c));
    }

    AudioMixer& mixer = AudioMixer::Instance();
    Engine engine;
    const AudioClip tone{"tone", AudioClip::kSampleRate, std::vector<float>(1000, 0.5f)};
};

TEST_F(AudioMixerTest, AMutedOneShotIsSilentAndNotQueued) {
    AudioSource& ui = Source();
    ui.mute = true;
    ui.PlayOneShot(SoundLibrary::Coin());
    EXPECT_EQ(Peak(MixFrames(4096)), 0);
    // Past the end of the sound: unmuting brings nothing back.
    MixFrames(AudioClip::kSampleRate);
    ui.mute = false;
    engine.RunFrames(1);
    EXPECT_EQ(Peak(MixFrames(4096)), 0);
    EXPECT_EQ(mixer.voiceCount(), 0u);

    ui.PlayOneShot(SoundLibrary::Coin());
    EXPECT_GT(Peak(MixFrames(4096)), 0.1f);
}

TEST_F(AudioMixerTest, VolumesScaleAndSoundsAddUpClamped) {
    AudioSource& s = Source();
    s.PlayOneShot(tone);
    EXPECT_FLOAT_EQ(MixFrames(10)[0], 0.5f);
    s.volume = 0.5f;
    engine.RunFrames(1);  // the source passes its volume on each frame
    s.PlayOneShot(tone, 0.5f);
    // The first voice now gives 0.5 x 0.5 = 0.25. The second has the source's volume and its own
    // 0.5 on top: 0.5 x 0.5 x 0.5 = 0.125.
    EXPECT_FLOAT_EQ(MixFrames(10)[0], 0.25f + 0.125f);
    s.volume = 1;
    // Four more tones add at least 1.0 to the 0.375 already sounding, even if played at the old
    // volume, so the sum has to be cut to 1.
    for (int i = 0; i < 4; ++i) {
        s.PlayOneShot(tone);
    }
    EXPECT_FLOAT_EQ(MixFrames(10)[0], 1.0f);  // clamped
    MixFrames(1000);
    EXPECT_EQ(mixer.voiceCount(), 0u);
    EXPECT_EQ(MixFrames(10)[0], 0);
}

TEST_F(AudioMixerTest, LoopsWrapAndClipsAreResampledToTheOutput) {
    // The last two arguments are the loop flag and the owner, 7, by which SetOwner and StopOwner
    // find the voice.
    mixer.Play(Shared({"loop", 100, {0.1f, 0.2f, 0.3f}}), 1, true, 7);
    mixer.SetOutputRate(200);  // two output samples per clip sample
    std::vector<float> out = MixFrames(8);
    // Eight output samples use up four of the clip's, so the three-sample loop has wrapped once
    // and stands at 0.2 next.
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.1f, 0.1f}));
    mixer.SetOwner(7, 1, true);
    EXPECT_EQ(Peak(MixFrames(2)), 0);
    mixer.SetOwner(7, 1, false);
    EXPECT_FLOAT_EQ(MixFrames(1)[0], 0.3f);  // the muted samples went by (paused would be 0.2)
    mixer.StopOwner(7);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(AudioMixerTest, ASourceLoopsItsClipUntilStoppedOrHidden) {
    AudioSource& music = Source();
    music.clip =
        std::make_shared<const AudioClip>(AudioClip{"music", AudioClip::kSampleRate, {0.2f, 0.4f}});
    music.loop = true;
    music.Play();
    // Two seconds of game time, far longer than the two-sample clip, so only looping keeps it
    // playing. The mixer has not been pulled yet and still starts at the first sample.
    engine.RunFrames(120);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(MixFrames(3), (std::vector<float>{0.2f, 0.4f, 0.2f}));
    music.Play();  // restarts rather than doubling
    EXPECT_EQ(music.voiceCount(), 1u);
    EXPECT_EQ(mixer.voiceCount(), 1u);
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(Peak(MixFrames(5)), 0);

    music.Play();
    music.gameObject().SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(mixer.voiceCount(), 0u);
    // A hidden source takes neither its looping clip nor a one-shot: both calls leave no voice in
    // the source or the mixer.
    music.Play();
    music.PlayOneShot(tone);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(AudioMixerTest, VoicesAreBoundedAndNothingGoesOutWhenDetached) {
    for (size_t i = 0; i < AudioMixer::kMaxVoices * 3; ++i) {
        mixer.Play(Shared(tone), 1, false, 1);
    }
    EXPECT_EQ(mixer.voiceCount(), AudioMixer::kMaxVoices);
    // An empty clip gets no voice, which Play reports by returning 0.
    EXPECT_EQ(mixer.Play(Shared(AudioClip{}), 1, false, 1), 0u);

    mixer.SetAttached(false);
    EXPECT_EQ(mixer.voiceCount(), 0u);
    AudioSource& s = Source();
    s.PlayOneShot(tone);
    EXPECT_TRUE(s.isPlaying());  // in game time
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(AudioMixerTest, EveryWakingSourceAsksTheBackEndForItsOutput) {
    int asked = 0;
    mixer.SetOutputOpener([&asked] { ++asked; });
    Source();
    Source();
    // The opener holds a reference to the local counter and the mixer outlives the test, so it has
    // to be removed here. The third source then shows that waking without an opener works too.
    mixer.SetOutputOpener(nullptr);
    Source();
    EXPECT_EQ(asked, 2);
}

TEST(SoundLibraryTest, ClipsAreShortNonEmptyAndBounded) {
    std::vector<std::string> names;
    for (const AudioClip* clip : SoundLibrary::All()) {
        SCOPED_TRACE(clip->name);
        names.push_back(clip->name);
        ASSERT_FALSE(clip->empty());
        EXPECT_EQ(clip->sampleRate, AudioClip::kSampleRate);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 1.5f);
        float peak = 0;
        double energy = 0;
        for (float v : clip->samples) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
            peak = std::max(peak, std::fabs(v));
            energy += v * v;
        }
        EXPECT_NEAR(peak, 0.8f, 1e-4);
        // Mean square, which a lone spike cannot satisfy: one sample of 0.8 in 1000 gives only
        // 0.64 / 1000 = 0.00064.
        EXPECT_GT(energy / static_cast<double>(clip->samples.size()), 0.001);
        // It ends quietly (no click).
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"coin", "hit", "squish", "fall", "finish", "button",
                                               "countdown beep", "countdown go", "gift open",
                                               "new character"}));
}

TEST(SoundLibraryTest, TheMusicLoopsWithoutASeam) {
    SoundLibrary::PrepareMusic();  // made on a thread of its own, as kivo play has it
    SoundLibrary::PrepareMusic();
    const AudioClip& music = *SoundLibrary::Music();
    EXPECT_EQ(&music, SoundLibrary::Music().get());
    ASSERT_GT(music.length(), 8.0f);
    float largestStep = 0;
    // The largest jump between neighbouring samples is the yardstick for the loop point checked
    // below.
    for (size_t i = 1; i < music.samples.size(); ++i) {
        ASSERT_TRUE(std::isfinite(music.samples[i]));
        largestStep = std::max(largestStep, std::fabs(music.samples[i] - music.samples[i - 1]));
    }
    EXPECT_NEAR(Peak(music.samples), 0.8f, 1e-4);
    // Wrapping from the end to the start is a step like any other, not a click.
    EXPECT_LE(std::fabs(music.samples.front() - music.samples.back()), largestStep);
}

TEST_F(AudioMixerTest, SourcesPlayingTheMusicShareOneCopyOfIt) {
    // A reference to the shared pointer, so it adds nothing to the use count measured below.
    const std::shared_ptr<const AudioClip>& music = SoundLibrary::Music();
    // The loop's samples and no spare room (sixteen seconds are 2.8 MB).
    EXPECT_EQ(music->samples.capacity(), music->samples.size());
    const long before = music.use_count();
    for (int i = 0; i < 2; ++i) {
        AudioSource& source = Source();
        source.clip = music;
        source.loop = true;
        source.Play();
        ASSERT_TRUE(source.isPlaying());
    }
    // Each source holds the clip, its voice plays it and so does the output's
    // voice: references, no copies.
    const long perSource = mixer.attached() ? 3 : 2;
    EXPECT_EQ(music.use_count(), before + 2 * perSource);
}

TEST(AudioClipTest, Pcm16IsScaled) {
    // Samples are divided by 32768: 16384 gives 0.5 and -32768 gives -1.
    AudioClip c = AudioClip::FromPcm16("pcm", {0, 16384, -32768, 32767});
    ASSERT_EQ(c.samples.size(), 4u);
    EXPECT_FLOAT_EQ(c.samples[1], 0.5f);
    EXPECT_FLOAT_EQ(c.samples[2], -1.0f);
    EXPECT_NEAR(c.length(), 4.0f / 44100, 1e-9);
}

TEST(AudioOutputTest, OpensWithTheDummyDriverAndWarnsWithoutADevice) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, as setenv may change the text getenv pointed to. After that, the pointer
    // only tells whether the variable was set.
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(audio::OpenOutput());
    EXPECT_TRUE(audio::IsOutputOpen());
    EXPECT_TRUE(AudioMixer::Instance().attached());
    audio::CloseOutput();
    EXPECT_FALSE(audio::IsOutputOpen());
    EXPECT_FALSE(AudioMixer::Instance().attached());

    LogCapture logs;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(audio::OpenOutput());
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "the game stays silent"));
    EXPECT_FALSE(audio::IsOutputOpen());
    // Puts the variable back, or removes it if it was unset, since the environment is shared with
    // tests that run later in this process.
    if (before) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
}  // namespace kivo
