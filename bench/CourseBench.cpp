#include <benchmark/benchmark.h>

#include "course/CourseCatalogue.h"
#include "course/LevelGenerator.h"
#include "platform/assets/Assets.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/time/Time.h"

namespace kivo {
namespace {

// The course's part of a level change for level 25 (a generated course) on
// the shipped catalogue: GenerateLevel, then a frame of one fixed step, where
// the new pieces start, the step takes in their colliders and the previous
// course is destroyed at the end.
void BM_GenerateLevel25(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Random::InitState(25);
    auto catalogue = CourseCatalogue::Load(Assets::Path("course"));
    Engine engine;
    Scene& scene = engine.scene();
    LevelGenerator* generator = nullptr;
    {
        Scene::ConstructionScope scope(scene);
        generator = &scene.CreateGameObject("LevelGenerator").AddComponent<LevelGenerator>();
        generator->UseCatalogue(catalogue);
    }
    int blocks = 0;
    for (auto _ : state) {
        LevelGenerationData data = generator->GenerateLevel(25);
        engine.Frame(Time::fixedDeltaTime());
        blocks += data.BlocksCount();
        benchmark::DoNotOptimize(data);
    }
    state.counters["blocks_per_course"] =
        benchmark::Counter(static_cast<double>(blocks) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GenerateLevel25)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kivo
