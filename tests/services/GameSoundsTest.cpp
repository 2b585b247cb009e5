#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/GameEventsSystem.h"
#include "core/LevelData.h"
#include "course/Jewel.h"
#include "match/GameSceneFixture.h"
#include "match/StartMatchCountDown.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/ui/Button.h"
#include "screens/MainScreen.h"
#include "services/SoundManager.h"

namespace kivo::testing {
namespace {

using audio::AudioMixer;

// The game scene with the mixer attached as an open device would attach it;
// the test reads what the device would play.
class GameSoundsTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        mixer.Clear();
        mixer.SetOutputRate(AudioClip::kSampleRate);
        mixer.SetAttached(true);
        Launch();
        // The music bed plays from the start; the moments are heard alone.
        EXPECT_TRUE(Playing(*SoundLibrary::Music()));
        SoundManager::Instance()->musicSource->Stop();
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        mixer.SetAttached(false);
        mixer.Clear();
    }

    // Plays out whatever sounds, as the device would.
    void Drain() {
        std::vector<float> out(AudioClip::kSampleRate * 2);
        mixer.Mix(out.data(), static_cast<int>(out.size()));
        ASSERT_EQ(mixer.voiceCount(), 0u);
    }
    float PeakOfNextBlock() {
        std::vector<float> out(4096);
        mixer.Mix(out.data(), static_cast<int>(out.size()));
        float peak = 0;
        for (float v : out) {
            peak = std::max(peak, std::fabs(v));
        }
        return peak;
    }
    bool Playing(const AudioClip& clip) const {
        std::vector<std::string> names = mixer.PlayingClips();
        return std::find(names.begin(), names.end(), clip.name) != names.end();
    }

    void PickUpJewel() {
        GameObject& object = scene().CreateGameObject("Jewel");
        object.AddComponent<Jewel>().OnTriggerEnter(*player().GetComponent<CapsuleCollider>());
    }
    void HitCrate() {
        GameObject& crate = scene().CreateGameObject("Crate");
        Collision hit;
        hit.gameObject = &crate;
        player().OnCollisionEnter(hit);
    }
    MainScreen& main() { return *scene().FindObjectOfType<MainScreen>(true); }
    void StartCountDown() {
        main().ChangeState(MainScreen::State::CountDown);
        engine().RunFrames(1);
    }
    // As the settings screen's toggle does.
    void ToggleSound() {
        SoundManager::Instance()->OnSoundToggleClicked();
        engine().RunFrames(1);
    }

    AudioMixer& mixer = AudioMixer::Instance();
};

TEST_F(GameSoundsTest, EachMomentOfTheGameIsHeardAtTheMixer) {
    struct Case {
        const char* moment;
        std::function<void()> act;
        const AudioClip& clip;
    };
    const std::vector<Case> cases = {
        // On the main menu, before the race hides its buttons.
        {"button press",
         [&] {
             ASSERT_TRUE(ui::Click(*Find("StoreButton").GetComponent<ui::Button>()));
             ASSERT_TRUE(ui::Click(*Find("BackButton").GetComponent<ui::Button>()));
         },
         SoundLibrary::Button()},
        {"jewel picked up", [&] { PickUpJewel(); }, SoundLibrary::Coin()},
        {"obstacle hit", [&] { HitCrate(); }, SoundLibrary::Hit()},
        {"fall", [&] { player().Die(DeathType::Fall); }, SoundLibrary::Fall()},
        {"countdown step", [&] { StartCountDown(); }, SoundLibrary::CountdownBeep()},
        // The countdown started by the case before ends.
        {"countdown go",
         [&] {
             auto& countDown = *scene().FindObjectOfType<StartMatchCountDown>(true);
             RunFor(static_cast<float>(countDown.settings.countDownFrom) + 0.2f);
             EXPECT_EQ(main().state(), MainScreen::State::GameStarted);
         },
         SoundLibrary::CountdownGo()},
        {"finish",
         [&] {
             GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
                 LevelSystemEvent::LevelCompleted, &player());
         },
         SoundLibrary::Finish()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        Drain();
        c.act();
        EXPECT_TRUE(Playing(c.clip));
        EXPECT_GT(PeakOfNextBlock(), 0.05f);
    }
}

TEST_F(GameSoundsTest, TheSoundSettingSilencesEverySourceAtOnceAndRestoresThem) {
    SoundManager& sound = *SoundManager::Instance();
    ASSERT_TRUE(sound.musicSource);
    Drain();
    ToggleSound();
    EXPECT_FALSE(sound.isSoundEnabled);
    PickUpJewel();
    sound.PlaySingleSound(SoundLibrary::Button());
    sound.musicSource->Play();
    EXPECT_EQ(PeakOfNextBlock(), 0.0f);

    ToggleSound();
    EXPECT_TRUE(sound.isSoundEnabled);
    // The music goes on unheard while muted, and is heard again at once.
    EXPECT_GT(PeakOfNextBlock(), 0.0f);
    sound.musicSource->Stop();
    Drain();
    PickUpJewel();
    EXPECT_GT(PeakOfNextBlock(), 0.05f);
}

}  // namespace
}  // namespace kivo::testing
