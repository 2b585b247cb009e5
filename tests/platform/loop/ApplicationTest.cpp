/*
 * Checks how the engine answers when the system sends the application to the background, brings it
 * back or runs short of memory. A test pushes SDL application events, and the next engine frame
 * polls them, hands them to the input layer and from there to the hooks connected to the engine.
 * An event therefore has no effect until a frame has run. The shared mixer is attached by hand, so
 * a test can pull samples itself and measure them.
 */
#include "platform/loop/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/desktop/SdlInput.h"
#include "platform/devices/Analytics.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/time/Time.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

using audio::AudioMixer;

// Counts the frames that update and what the application hooks said.
struct LifeProbe : Component {
    int updates = 0;
    std::vector<bool> pauses;
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// A phone's life told through SDL's event queue: each frame's input pumps it
// into the SDL input, as the desktop's window does, and the application
// hooks go to the engine.
class ApplicationLifeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL counts the starts of a subsystem, so this one is matched by the quit in TearDown.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        input::Reset();
        input::ConnectApplicationHooks(engine);
        engine.onInput = [] {
            SDL_Event e;
            // The queue is emptied before BeginFrame, so everything pushed since the last frame
            // belongs to this one.
            while (SDL_PollEvent(&e)) {
                input::HandleSdlEvent(e);
            }
            input::BeginFrame();
        };
        mixer.Clear();
        mixer.SetOutputRate(AudioClip::kSampleRate);
        mixer.SetAttached(true);
        probe = &engine.scene().CreateGameObject("Probe").AddComponent<LifeProbe>();
        // Lets the probe start, so that later frames change its counters by exactly one each.
        engine.RunFrames(1);
    }
    void TearDown() override {
        input::Reset();
        mixer.Clear();
        mixer.SetAttached(false);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    static void Push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        // SDL_PushEvent returns 1 only when the event was really queued; 0 means a filter dropped
        // it. A failed assertion leaves this helper but not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Mixing moves the playing voices on by this many samples, so each call also changes where the
    // next one starts.
    float Loudest(int frames) {
        std::vector<float> out(static_cast<size_t>(frames));
        mixer.Mix(out.data(), frames);
        float peak = 0;
        for (float s : out) {
            peak = std::max(peak, std::fabs(s));
        }
        return peak;
    }

    Engine engine;
    AudioMixer& mixer = AudioMixer::Instance();
    LifeProbe* probe = nullptr;
};

TEST_F(ApplicationLifeTest, TheBackgroundStopsGameTimeAndSoundUntilTheForeground) {
    // A ramp that loops: where it is tells how far it has played.
    std::vector<float> ramp(4410);
    for (size_t i = 0; i < ramp.size(); ++i) {
        // The ramp starts at 0.1 and not at zero, so no part of it can be taken for silence.
        ramp[i] = 0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(ramp.size());
    }
    mixer.Play(std::make_shared<const AudioClip>(AudioClip{"ramp", AudioClip::kSampleRate, ramp}),
               1, true, mixer.NewOwner());
    // These 100 samples leave the voice at sample 100, which the last check of this test relies
    // on.
    EXPECT_GT(Loudest(100), 0.05f);

    Push(SDL_APP_WILLENTERBACKGROUND);
    Push(SDL_APP_DIDENTERBACKGROUND);  // the second says nothing new
    engine.RunFrames(1);               // the frame that hears it
    // Taken after the frame that heard the event, so that whatever this frame still did is not
    // held against the pause.
    const double time = Time::timeAsDouble();
    const int updates = probe->updates;
    engine.RunFrames(120);
    EXPECT_TRUE(engine.paused());
    EXPECT_TRUE(Application::isPaused());
    EXPECT_EQ(Time::timeAsDouble(), time);
    EXPECT_EQ(probe->updates, updates);
    EXPECT_EQ(probe->pauses, std::vector<bool>{true});
    // Exactly zero, and the 2000 samples asked for here must not move the voice on.
    EXPECT_EQ(Loudest(2000), 0.0f);

    Push(SDL_APP_WILLENTERFOREGROUND);
    Push(SDL_APP_DIDENTERFOREGROUND);
    engine.RunFrames(1);  // heard while paused: this frame only reads events
    engine.RunFrames(3);
    EXPECT_FALSE(engine.paused());
    EXPECT_FALSE(Application::isPaused());
    // Three frames of time, not four, because the frame that heard the return adds none.
    EXPECT_NEAR(Time::timeAsDouble(), time + 3 * Engine::kHeadlessFrameTime, 1e-6);
    EXPECT_EQ(probe->updates, updates + 3);
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    // The voice goes on from where it stopped: 100 samples in, not 2100.
    std::vector<float> out(1);
    mixer.Mix(out.data(), 1);
    // ramp[100] is about 0.118 and ramp[2100] about 0.481, so the tolerance easily tells the two
    // apart.
    EXPECT_NEAR(out[0], ramp[100], 1e-3f);
}

TEST_F(ApplicationLifeTest, GoingToTheBackgroundWritesTheAnalyticsLinesHeldInMemory) {
    testing::TempFolder folder;
    AnalyticsLog::Open(folder.path());
    EventAnalytics::ReportEvent("level_start", {});
    EventAnalytics::ReportEvent("level_complete", {});
    const auto file = folder / AnalyticsLog::kFileName;
    // Reported events do not reach the disk by themselves at this point, so the file appearing
    // later is the work of the pause.
    EXPECT_FALSE(std::filesystem::exists(file));
    Push(SDL_APP_WILLENTERBACKGROUND);
    engine.RunFrames(1);
    const std::string text = testing::ReadFile(file);
    EXPECT_NE(text.find("level_start"), std::string::npos) << text;
    EXPECT_NE(text.find("level_complete"), std::string::npos) << text;
    AnalyticsLog::Close();
}

TEST_F(ApplicationLifeTest, LowMemoryDropsTheSharedShapesNothingHolds) {
    const MeshDesc heldDesc{MeshShape::Box, {1.25f, 2, 3}};
    const MeshDesc looseDesc{MeshShape::Sphere, {0.75f, 0.75f, 0.75f}};
    const std::shared_ptr<const Mesh> held = meshes::Shared(heldDesc);
    // The returned pointer dies at the end of this statement, so only its id is kept. Comparing
    // addresses would prove nothing, since a new mesh may be given the memory of the old one.
    const uint64_t looseId = meshes::Shared(looseDesc)->id();
    Push(SDL_APP_LOWMEMORY);
    engine.RunFrames(1);
    EXPECT_EQ(meshes::Shared(heldDesc), held);
    EXPECT_NE(meshes::Shared(looseDesc)->id(), looseId) << "made again";
    EXPECT_FALSE(engine.paused());
}

}  // namespace
}  // namespace kivo
