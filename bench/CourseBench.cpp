#include <benchmark/benchmark.h>

#include "course/CourseCatalogue.h"
#include "course/LevelGenerator.h"
#include "platform/assets/Assets.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/CpuClock.h"
#include "platform/time/Time.h"

namespace kivo {
namespace {

// A level generator whose building is clocked (the thread's CPU time), so
// that a frame's share of the course can be told from the rest of it. The new
// pieces' static colliders, which the physics places at its next read (the
// next fixed step), are placed at once, inside the clocked call.
class ClockedLevelGenerator final : public LevelGenerator {
  public:
    void Update() override {
        if (!clocked) {
            LevelGenerator::Update();
            return;
        }
        const double start = ThreadCpuSeconds();
        LevelGenerator::Update();
        PlaceStatics();
        buildSeconds += ThreadCpuSeconds() - start;
    }
    void PlaceStatics() { benchmark::DoNotOptimize(physics().staticColliderCount()); }
    PhysicsWorld& physics() { return scene().GetSystem<PhysicsWorld>(); }
    bool clocked = false;
    double buildSeconds = 0;
};

// A level generator on the shipped catalogue, in an engine of its own.
struct CourseBenchScene {
    CourseBenchScene() {
        Log::SetConsoleLevel(LogLevel::Warning);
        Random::InitState(25);
        Scene::ConstructionScope scope(engine.scene());
        generator = &engine.scene()
                         .CreateGameObject("LevelGenerator")
                         .AddComponent<ClockedLevelGenerator>();
        generator->UseCatalogue(CourseCatalogue::Load(Assets::Path("course")));
    }
    // Frames of one fixed step each, until the course stands.
    void FinishCourse() {
        while (generator->blocksWaiting() > 0) {
            engine.Frame(Time::fixedDeltaTime());
        }
    }
    Engine engine;
    ClockedLevelGenerator* generator = nullptr;
};

// The whole course of level 25 (a generated course): GenerateLevel, then
// frames of one fixed step until every block is built; the previous course is
// destroyed at the end of the first. The reported time is the course's own
// CPU: GenerateLevel (the old course marked, the choices, the first copies),
// the generator's building in the frames after (with the placing of the
// copies' static colliders, which a step would do), and the old course's
// destruction at the end of the first frame (clocked from the frame's render
// call, which a headless engine leaves empty, to its end) and the giving back
// of its memory as the next frame starts. `frames_us` is the
// whole: that and the rest of the frames (the fixed steps with the moving
// obstacles, the new pieces' Start, other hooks).
void BM_GenerateLevel25(benchmark::State& state) {
    CourseBenchScene bench;
    bench.generator->clocked = true;
    double frameEnd = 0;
    bench.engine.onRender = [&frameEnd] { frameEnd = ThreadCpuSeconds(); };
    int blocks = 0;
    double course = 0;
    double whole = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        bench.generator->buildSeconds = 0;
        LevelGenerationData data = bench.generator->GenerateLevel(25);
        bench.generator->PlaceStatics();
        const double generated = ThreadCpuSeconds();
        bench.engine.Frame(Time::fixedDeltaTime());
        double destroyed = ThreadCpuSeconds() - frameEnd;
        while (bench.generator->blocksWaiting() > 0) {
            // The old course's memory, which the frame would give back first.
            const double freeing = ThreadCpuSeconds();
            bench.engine.scene().FreeDestroyed();
            destroyed += ThreadCpuSeconds() - freeing;
            bench.engine.Frame(Time::fixedDeltaTime());
        }
        const double end = ThreadCpuSeconds();
        const double own = (generated - start) + bench.generator->buildSeconds + destroyed;
        state.SetIterationTime(own);
        course += own;
        whole += end - start;
        blocks += data.BlocksCount();
        benchmark::DoNotOptimize(data);
    }
    const auto perCourse = [&state](double total) {
        return benchmark::Counter(total / static_cast<double>(state.iterations()));
    };
    state.counters["blocks_per_course"] = perCourse(blocks);
    state.counters["objects"] = static_cast<double>(bench.engine.scene().objectCount());
    state.counters["course_us"] = perCourse(course * 1e6);
    state.counters["frames_us"] = perCourse(whole * 1e6);
}
BENCHMARK(BM_GenerateLevel25)
    ->UseManualTime()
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
