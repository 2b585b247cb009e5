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

// A level generator on the shipped catalogue, in an engine of its own.
struct CourseBenchScene {
    CourseBenchScene() {
        Log::SetConsoleLevel(LogLevel::Warning);
        Random::InitState(25);
        Scene::ConstructionScope scope(engine.scene());
        generator =
            &engine.scene().CreateGameObject("LevelGenerator").AddComponent<LevelGenerator>();
        generator->UseCatalogue(CourseCatalogue::Load(Assets::Path("course")));
    }
    // Frames of one fixed step each, until the course stands.
    void FinishCourse() {
        while (generator->blocksWaiting() > 0) {
            engine.Frame(Time::fixedDeltaTime());
        }
    }
    Engine engine;
    LevelGenerator* generator = nullptr;
};

// The whole course of level 25 (a generated course): GenerateLevel, then
// frames of one fixed step until every block is built; the new pieces start
// and the steps take in their colliders, and the previous course is destroyed
// at the end of the first.
void BM_GenerateLevel25(benchmark::State& state) {
    CourseBenchScene bench;
    int blocks = 0;
    for (auto _ : state) {
        LevelGenerationData data = bench.generator->GenerateLevel(25);
        bench.engine.Frame(Time::fixedDeltaTime());
        bench.FinishCourse();
        blocks += data.BlocksCount();
        benchmark::DoNotOptimize(data);
    }
    state.counters["blocks_per_course"] =
        benchmark::Counter(static_cast<double>(blocks) / static_cast<double>(state.iterations()));
    state.counters["objects"] = static_cast<double>(bench.engine.scene().objectCount());
}
BENCHMARK(BM_GenerateLevel25)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The course's share of the level-change frame for level 25: GenerateLevel
// and a frame of one fixed step after it (the first blocks start, the next
// ones are built, the old course goes); the rest of the course, built in the
// frames after, is not timed.
void BM_LevelChangeFrame25(benchmark::State& state) {
    CourseBenchScene bench;
    for (auto _ : state) {
        LevelGenerationData data = bench.generator->GenerateLevel(25);
        bench.engine.Frame(Time::fixedDeltaTime());
        benchmark::DoNotOptimize(data);
        state.PauseTiming();
        bench.FinishCourse();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelChangeFrame25)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kivo
