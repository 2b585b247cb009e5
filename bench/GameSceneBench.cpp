#include <benchmark/benchmark.h>

#include "characters/FollowTransform.h"
#include "core/SystemTracker.h"
#include "course/EnviornmentGenerator.h"
#include "course/Rotator.h"
#include "course/TileController.h"
#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "scene/GameSceneBuilder.h"

namespace kivo {
namespace {

// Stops the scenery's own work (its streams, sea, turning parts and anchor),
// leaving its objects in place.
void IdleScenery(Scene& scene) {
    for (EnviornmentGenerator* c : scene.FindObjectsOfType<EnviornmentGenerator>()) {
        c->SetEnabled(false);
    }
    for (TileController* c : scene.FindObjectsOfType<TileController>()) {
        c->SetEnabled(false);
    }
    for (Rotator* c : scene.FindObjectsOfType<Rotator>()) {
        c->SetEnabled(false);
    }
    for (GameObject* root : scene.RootObjects()) {
        if (root->name == "SceneryAnchor") {
            root->GetComponent<FollowTransform>()->SetEnabled(false);
        }
    }
}

// One headless frame of the game scene of the shipped content, with every
// screen built: state 0 waits on the main screen, state 1 is a race in
// progress (its first 10 s run before the timing starts). With scenery 0 the
// scenery does no work, which tells what it costs.
void GameSceneFrame(benchmark::State& state, bool scenery) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Preferences::OpenInMemory();
    SystemTracker::ClearAll();
    input::Reset();
    input::SetScreenSize(1080, 2340);
    Random::InitState(1);
    {
        Engine engine;
        engine.onInput = [] { input::BeginFrame(); };
        GameSceneOptions options;
        options.tuningFile = DefaultTuningFile();
        options.course = LoadCourse();
        RegisterGameScene(engine, options);
        engine.LoadScene("Game");
        engine.RunFrames(30);
        if (state.range(0) == 1) {
            GameManager::Instance()->StartGame();
            engine.RunFrames(600);
        }
        if (!scenery) {
            IdleScenery(engine.scene());
        }
        for (auto _ : state) {
            engine.Frame(Engine::kHeadlessFrameTime);
        }
    }
    SystemTracker::ClearAll();
    input::Reset();
}
void BM_GameSceneFrame(benchmark::State& state) {
    GameSceneFrame(state, true);
}
void BM_GameSceneFrameIdleScenery(benchmark::State& state) {
    GameSceneFrame(state, false);
}
BENCHMARK(BM_GameSceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameSceneFrameIdleScenery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kivo
