#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/base/Log.h"
#include "platform/time/Engine.h"

namespace kivo::audio {
namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override { mixer.Clear(); }
    void TearDown() override { mixer.Clear(); }

    std::vector<float> MixFrames(int frames) {
        std::vector<float> out(static_cast<size_t>(frames), 99.0f);
        mixer.Mix(out.data(), frames);
        return out;
    }
    static float Peak(const std::vector<float>& s) {
        float p = 0;
        for (float v : s) {
            p = std::max(p, std::fabs(v));
        }
        return p;
    }
    AudioSource& Source() {
        return engine.scene().CreateGameObject("sound").AddComponent<AudioSource>();
    }

    AudioMixer& mixer = AudioMixer::Instance();
    Engine engine;
    const AudioClip tone{"tone", std::vector<float>(1000, 0.5f)};
};

TEST_F(AudioTest, AMutedOneShotIsSilentAndNotQueued) {
    AudioSource& ui = Source();
    ui.SetMute(true);
    ui.PlayOneShot(SoundLibrary::Coin());
    EXPECT_EQ(mixer.voiceCount(), 0u);
    EXPECT_EQ(Peak(MixFrames(4096)), 0);
    ui.SetMute(false);
    EXPECT_EQ(Peak(MixFrames(4096)), 0);  // nothing was waiting

    ui.PlayOneShot(SoundLibrary::Coin());
    EXPECT_GT(Peak(MixFrames(4096)), 0.1f);
}

TEST_F(AudioTest, VolumesScaleAndSoundsAddUpClamped) {
    AudioSource& s = Source();
    s.PlayOneShot(tone);
    EXPECT_FLOAT_EQ(MixFrames(10)[0], 0.5f);
    s.SetVolume(0.5f);
    s.PlayOneShot(tone, 0.5f);
    EXPECT_FLOAT_EQ(MixFrames(10)[0], 0.25f + 0.125f);
    s.SetVolume(1);
    for (int i = 0; i < 4; ++i) {
        s.PlayOneShot(tone);
    }
    EXPECT_FLOAT_EQ(MixFrames(10)[0], 1.0f);  // clamped
    // One-shots end when their samples run out.
    MixFrames(1000);
    EXPECT_EQ(mixer.voiceCount(), 0u);
    EXPECT_EQ(MixFrames(10)[0], 0);
}

TEST_F(AudioTest, ALoopingClipPlaysUntilStoppedAndMutedGoesOnSilently) {
    AudioSource& music = Source();
    music.clip = AudioClip("loop", {0.1f, 0.2f, 0.3f});
    music.loop = true;
    music.Play();
    EXPECT_TRUE(music.isPlaying());
    std::vector<float> out = MixFrames(7);
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
    music.SetMute(true);
    EXPECT_EQ(Peak(MixFrames(5)), 0);
    EXPECT_TRUE(music.isPlaying());
    music.SetMute(false);
    EXPECT_FLOAT_EQ(MixFrames(1)[0], 0.1f);  // 7 + 5 samples played: position 0 again
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(Peak(MixFrames(5)), 0);

    // Hiding the source stops it; a hidden source plays nothing.
    music.Play();
    music.gameObject().SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    music.Play();
    music.PlayOneShot(tone);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(AudioTest, VoicesAreBounded) {
    AudioSource& s = Source();
    for (size_t i = 0; i < AudioMixer::kMaxVoices * 3; ++i) {
        s.PlayOneShot(tone);
    }
    EXPECT_EQ(mixer.voiceCount(), AudioMixer::kMaxVoices);
    s.PlayOneShot(AudioClip());
    EXPECT_EQ(mixer.voiceCount(), AudioMixer::kMaxVoices);
}

TEST_F(AudioTest, LibraryClipsAreShortNonEmptyAndBounded) {
    std::vector<std::string> names;
    for (const AudioClip* clip : SoundLibrary::All()) {
        SCOPED_TRACE(clip->name());
        names.push_back(clip->name());
        ASSERT_FALSE(clip->empty());
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 1.5f);
        float peak = 0;
        double energy = 0;
        for (float v : clip->samples()) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
            peak = std::max(peak, std::fabs(v));
            energy += v * v;
        }
        EXPECT_NEAR(peak, 0.8f, 1e-4);
        EXPECT_GT(energy / static_cast<double>(clip->sampleCount()), 0.001);
        // It ends quietly (no click).
        EXPECT_LT(std::fabs(clip->samples().back()), 0.01f);
    }
    EXPECT_EQ(names.size(), 7u);
}

TEST_F(AudioTest, Pcm16ClipsAreScaledAndClamped) {
    AudioClip c = AudioClip::FromPcm16("pcm", {0, 16384, -32768, 32767});
    ASSERT_EQ(c.sampleCount(), 4u);
    EXPECT_FLOAT_EQ(c.samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(c.samples()[2], -1.0f);
    AudioClip loud("loud", {2.0f, -3.0f});
    EXPECT_FLOAT_EQ(loud.samples()[0], 1.0f);
    EXPECT_FLOAT_EQ(loud.samples()[1], -1.0f);
}

TEST_F(AudioTest, TheSdlOutputOpensWithTheDummyDriverAndWarnsWithoutADevice) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(OpenOutput());
    EXPECT_TRUE(IsOutputOpen());
    CloseOutput();
    EXPECT_FALSE(IsOutputOpen());

    LogCapture logs;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(OpenOutput());
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "the game stays silent"));
    EXPECT_FALSE(IsOutputOpen());
    if (before) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
}  // namespace kivo::audio
