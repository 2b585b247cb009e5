#include <benchmark/benchmark.h>
#include <stdlib.h>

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
