#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/Preferences.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, removed afterwards.
struct TempStore {
    fs::path folder;
    std::unique_ptr<PreferencesStore> store;

    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "kivo-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        store = PreferencesStore::Open(folder);
    }
    ~TempStore() {
        store.reset();
        fs::remove_all(folder);
    }
};

constexpr int kWrites = 10000;

// 10,000 SetInt calls on a file store, each its own committed write, over a
// game-sized set of 64 keys.
void BM_PrefsSetInt10k(benchmark::State& state) {
    TempStore temp;
    auto& store = temp.store;
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) {
        keys.push_back("key-" + std::to_string(i));
    }
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            if (!store->SetInt(keys[static_cast<size_t>(i) % keys.size()], ++value)) {
                state.SkipWithError("write failed");
                return;
            }
        }
        state.PauseTiming();
        store->Checkpoint();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
    // Seconds per write.
    state.counters["per_write"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kWrites),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrefsSetInt10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame thread's CPU time so far, in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the frame thread pays over a level: its 40 writes, then the checkpoint
// the game asks for between levels (run by the store's own thread while the
// next writes go on). Reports the slowest write and checkpoint call, in the
// calling thread's CPU time and in wall time, and the log's size at the end.
void BM_PrefsLevelWritesAndCheckpoint(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    TempStore temp;
    auto& store = temp.store;
    store->SetInt("key-0", 0);
    double write = 0, checkpoint = 0, writeWall = 0, checkpointWall = 0;
    auto timed = [](double& cpu, double& wall, auto&& call) {
        const double cpuStart = ThreadSeconds();
        const auto start = Clock::now();
        call();
        wall = std::max(wall, std::chrono::duration<double>(Clock::now() - start).count());
        cpu = std::max(cpu, ThreadSeconds() - cpuStart);
    };
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) {
            const std::string key = "key-" + std::to_string(i % 12);
            timed(write, writeWall, [&] { store->SetInt(key, ++value); });
        }
        timed(checkpoint, checkpointWall, [&] { store->Checkpoint(); });
        // Writes while the checkpoint runs; then the quiet seconds of the
        // main screen, in which it ends.
        for (int i = 0; i < 2; ++i) {
            timed(write, writeWall, [&] { store->SetInt("CoinsCount", ++value); });
        }
        state.PauseTiming();
        store->WaitForCheckpoint();
        state.ResumeTiming();
    }
    state.counters["max_write_us"] = write * 1e6;
    state.counters["max_checkpoint_us"] = checkpoint * 1e6;
    state.counters["max_write_wall_us"] = writeWall * 1e6;
    state.counters["max_checkpoint_wall_us"] = checkpointWall * 1e6;
    state.counters["wal_kb"] =
        static_cast<double>(fs::file_size(temp.folder / "prefs.db-wal")) / 1024;
}
BENCHMARK(BM_PrefsLevelWritesAndCheckpoint)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300)
    ->UseRealTime();

void BM_PrefsGetInt(benchmark::State& state) {
    TempStore temp;
    auto& store = temp.store;
    store->SetInt("CoinsCount", 125);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("CoinsCount", 0));
    }
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
}  // namespace kivo
