#include <benchmark/benchmark.h>

#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"

namespace kivo {
namespace {

struct Empty : Component {
    void Update() override {}
};

// One headless frame of a scene with 1,000 objects, each with an empty Update.
void BM_HeadlessFrame1000Objects(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        engine.scene().CreateGameObject("obj").AddComponent<Empty>();
    }
    engine.RunFrames(2);
    for (auto _ : state) {
        engine.Frame(Engine::kHeadlessFrameTime);
    }
}
BENCHMARK(BM_HeadlessFrame1000Objects);

}  // namespace
}  // namespace kivo
