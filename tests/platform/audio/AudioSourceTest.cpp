#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/loop/Engine.h"

namespace kivo {
namespace {

class AudioSourceTest : public ::testing::Test {
  protected:
    // The first sample the source would make heard now.
    float Now() {
        std::vector<float> out(1, 0.0f);
        source.Mix(out, 100);
        return out[0];
    }
    Engine engine;
    AudioSource& source = engine.scene().CreateGameObject("Speaker").AddComponent<AudioSource>();
    // One second: 0.25 for the first half, 0.5 for the second.
    AudioClip clip{"tone", 100, [] {
                       std::vector<float> s(100, 0.25f);
                       std::fill(s.begin() + 50, s.end(), 0.5f);
                       return s;
                   }()};
};

TEST_F(AudioSourceTest, OneShotsPlayOverEachOtherAndEndWithTheirClip) {
    source.PlayOneShot(clip);
    EXPECT_FLOAT_EQ(Now(), 0.25f);
    engine.RunFrames(36);  // 0.6 s
    EXPECT_FLOAT_EQ(Now(), 0.5f);
    source.PlayOneShot(clip, 2.0f);
    EXPECT_FLOAT_EQ(Now(), 1.0f);
    EXPECT_EQ(source.voiceCount(), 2u);
    engine.RunFrames(30);  // the first has ended
    EXPECT_EQ(source.voiceCount(), 1u);
    engine.RunFrames(40);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(Now(), 0.0f);
}

TEST_F(AudioSourceTest, AMutedSourceRunsOnSilently) {
    source.mute = true;
    source.PlayOneShot(clip);
    EXPECT_FLOAT_EQ(Now(), 0.0f);
    engine.RunFrames(36);
    source.mute = false;
    // Only what is left of the sound is heard.
    EXPECT_FLOAT_EQ(Now(), 0.5f);
    source.volume = 0.5f;
    EXPECT_FLOAT_EQ(Now(), 0.25f);
}

}  // namespace
}  // namespace kivo
