#include <benchmark/benchmark.h>

#include "core/SystemTracker.h"
#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "scene/GameSceneBuilder.h"

namespace kivo {
namespace {

// One headless frame of the game scene of the shipped content, with every
// screen built: state 0 waits on the main screen, state 1 is a race in
// progress (its first 10 s run before the timing starts).
void BM_GameSceneFrame(benchmark::State& state) {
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
        for (auto _ : state) {
            engine.Frame(Engine::kHeadlessFrameTime);
        }
    }
    SystemTracker::ClearAll();
    input::Reset();
}
BENCHMARK(BM_GameSceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kivo
