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
#include "platform/physics/Rigidbody.h"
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
    // A loose piece (a sponge) the runner shoves, the same one each time.
    void ShoveSponge() {
        static constexpr const char* kName = "Sponge";
        GameObject* sponge = nullptr;
        for (GameObject* root : scene().RootObjects()) {
            sponge = root->name == kName ? root : sponge;
        }
        if (!sponge) {
            sponge = &scene().CreateGameObject(kName);
            sponge->AddComponent<Rigidbody>().SetUseGravity(false);
        }
        Collision hit;
        hit.gameObject = sponge;
        hit.rigidbody = sponge->GetComponent<Rigidbody>();
        player().OnCollisionEnter(hit);
    }
    // The loudest sample the device plays over `frames` frames, `act` done
    // every `every` frames.
    float PeakWhile(const std::function<void()>& act, int frames, int every) {
        constexpr int kPerFrame = AudioClip::kSampleRate / 60;
        std::vector<float> out(kPerFrame);
        float peak = 0;
        for (int frame = 0; frame < frames; ++frame) {
            if (frame % every == 0) {
                act();
            }
            engine().RunFrames(1);
            mixer.Mix(out.data(), kPerFrame);
            for (float v : out) {
                peak = std::max(peak, std::fabs(v));
            }
        }
        return peak;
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

// Pushing through a row of sponges or along a wall touches again and again:
// the knocks do not pile up, a sponge's puff sits under a jewel's chime and
// under a knock on an obstacle.
TEST_F(GameSoundsTest, RepeatedKnocksStayUnderTheJewelsChime) {
    // Held in place: off this test's tableless course the runner would fall.
    player().GetComponent<Rigidbody>()->SetIsKinematic(true);
    Drain();
    const float chime = PeakWhile([&] { PickUpJewel(); }, 30, 100);
    Drain();
    const float knock = PeakWhile([&] { HitCrate(); }, 30, 100);
    Drain();
    const float knocks = PeakWhile([&] { HitCrate(); }, 60, 2);
    Drain();
    const float sponge = PeakWhile([&] { ShoveSponge(); }, 30, 100);
    Drain();
    const float sponges = PeakWhile([&] { ShoveSponge(); }, 60, 2);
    RecordProperty("chime", std::to_string(chime));
    RecordProperty("knock",
                   std::to_string(knock) + " alone, " + std::to_string(knocks) + " repeated");
    RecordProperty("sponge",
                   std::to_string(sponge) + " alone, " + std::to_string(sponges) + " repeated");
    ASSERT_GT(chime, 0.05f);
    EXPECT_GT(sponge, 0.02f);  // heard
    EXPECT_LT(sponge, knock);
    EXPECT_LE(sponges, chime);
    EXPECT_LE(knock, chime * 1.1f);
    EXPECT_LE(knocks, knock * 1.05f);  // one at a time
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

// Headless (no output open or to be opened) nothing could hear the music
// bed: the game is built without making it, and its source plays nothing.
TEST_F(GameSceneTest, HeadlessTheMusicSourceHasNoBedToPlay) {
    ASSERT_FALSE(AudioMixer::Instance().audible());
    Launch();
    const SoundManager& sound = *SoundManager::Instance();
    ASSERT_TRUE(sound.musicSource);
    EXPECT_EQ(sound.musicSource->clip, nullptr);
    EXPECT_FALSE(sound.musicSource->isPlaying());
}

}  // namespace
}  // namespace kivo::testing
