#include <benchmark/benchmark.h>

#include "app/SimCommand.h"
#include "platform/base/Log.h"
#include "platform/prefs/Preferences.h"

namespace kivo::app {
namespace {

// Whole headless races through the game scene with the autopilot, from a
// fresh start: levels 1 to 3 with a fixed seed. Reports game seconds played
// per wall second.
void BM_HeadlessRaces(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    double gameSeconds = 0;
    for (auto _ : state) {
        Preferences::OpenInMemory();
        SimOptions options;
        options.levels = 3;
        options.seed = 1;
        const SimSummary summary = RunSim(options);
        gameSeconds += summary.gameSeconds;
        if (summary.levelsWon != options.levels) {
            state.SkipWithError("a race was not finished");
        }
    }
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRaces)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kivo::app
