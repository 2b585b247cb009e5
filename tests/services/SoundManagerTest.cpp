/*
 * Checks that the sound setting, the two audio sources and the animator of the settings toggle
 * agree, and that a sound played while muted is lost rather than delayed. Create() builds the
 * manager in a small scene and the stored setting is applied by the time it returns, so a test
 * writes the preference first. What can be heard is measured by mixing the interface source into a
 * buffer.
 */
#include "services/SoundManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/SystemTracker.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"

namespace kivo::testing {
namespace {

class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Preferences::OpenInMemory(); }

    SoundManager& Create() {
        Scene& scene = engine.scene();
        // Open until Create() returns. The sources are assigned after AddComponent(), and the
        // manager applies the setting to them only when this scope closes.
        Scene::ConstructionScope scope(scene);
        GameObject& root = scene.CreateGameObject("Sound");
        game = &scene.CreateGameObject("Game", &root.transform()).AddComponent<AudioSource>();
        ui = &scene.CreateGameObject("UI", &root.transform()).AddComponent<AudioSource>();
        toggle = &scene.CreateGameObject("Toggle").AddComponent<Animator>();
        SoundManager& sound = root.AddComponent<SoundManager>();
        sound.gameSource = game;
        sound.uiSource = ui;
        sound.toggleSettingsSoundAnimator = toggle;
        return sound;
    }
    // What the interface source makes heard over the next 10 ms.
    float Loudness() {
        // 441 samples at 44100 Hz are 10 ms. The buffer starts at zero, and absolute values are
        // summed so that positive and negative samples cannot cancel out.
        std::vector<float> out(441, 0.0f);
        ui->Mix(out, 44100);
        float sum = 0;
        for (float s : out) {
            sum += std::abs(s);
        }
        return sum;
    }

    Engine engine;
    AudioSource* game = nullptr;
    AudioSource* ui = nullptr;
    Animator* toggle = nullptr;
    AudioClip click{"click", 44100, std::vector<float>(4410, 0.5f)};  // 0.1 s
};

TEST_F(SoundManagerTest, FirstStartHasTheSoundOn) {
    SoundManager& sound = Create();
    EXPECT_TRUE(sound.isSoundEnabled);
    EXPECT_FALSE(game->mute);
    EXPECT_FALSE(ui->mute);
}

TEST_F(SoundManagerTest, AStoredOffMutesBothSources) {
    Preferences::SetInt("IsSoundEnabled", 0);
    SoundManager& sound = Create();
    EXPECT_FALSE(sound.isSoundEnabled);
    EXPECT_TRUE(game->mute);
    EXPECT_TRUE(ui->mute);
    // Opening the settings passes the state on to the animator, so the toggle shows the stored
    // value without having been clicked.
    sound.OnOpenSettings();
    EXPECT_FALSE(toggle->GetBool("isSoundEnabled"));
}

TEST_F(SoundManagerTest, TheToggleFlipsAppliesAndStoresTheSetting) {
    SoundManager& sound = Create();
    sound.OnSoundToggleClicked();
    EXPECT_FALSE(sound.isSoundEnabled);
    EXPECT_TRUE(game->mute && ui->mute);
    EXPECT_FALSE(toggle->GetBool("isSoundEnabled"));
    // The default of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ(Preferences::GetInt("IsSoundEnabled", -1), 0);
    sound.OnSoundToggleClicked();
    EXPECT_TRUE(sound.isSoundEnabled);
    EXPECT_FALSE(game->mute || ui->mute);
    EXPECT_TRUE(toggle->GetBool("isSoundEnabled"));
    EXPECT_EQ(Preferences::GetInt("IsSoundEnabled", -1), 1);
}

TEST_F(SoundManagerTest, AOneShotWhileMutedIsSilentAndNotQueued) {
    SoundManager& sound = Create();
    sound.PlaySingleSound(click);
    EXPECT_GT(Loudness(), 0);
    engine.RunFrames(10);  // past the clip's end
    EXPECT_FALSE(ui->isPlaying());

    sound.OnSoundToggleClicked();
    sound.PlaySingleSound(click);
    EXPECT_EQ(Loudness(), 0);
    // Ten frames outlast the 0.1 s clip, as above. Whatever played after the sound is switched on
    // again would have to be a clip kept back while muted.
    engine.RunFrames(10);
    sound.OnSoundToggleClicked();
    EXPECT_FALSE(ui->isPlaying());
    EXPECT_EQ(Loudness(), 0);
}

}  // namespace
}  // namespace kivo::testing
