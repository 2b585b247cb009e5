#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/time/CpuClock.h"

namespace kivo {
namespace {

void Burn(double seconds) {
    const double start = ThreadCpuSeconds();
    while (ThreadCpuSeconds() - start < seconds) {
    }
}

struct SlowUpdate : Component {
    void Update() override { Burn(0.004); }
};

// The profile's shares are the frames' CPU time split, none of it lost or
// counted twice, and a hook's work is counted with the hooks.
TEST(EngineProfileTest, TheSharesAddUpToTheFramesAndAHooksWorkIsTheHooks) {
    Engine engine;
    engine.scene().CreateGameObject("Slow").AddComponent<SlowUpdate>();
    engine.SetProfiling(true);
    double frames = 0;
    for (int i = 0; i < 10; ++i) {
        engine.Frame(Engine::kHeadlessFrameTime);
        frames += engine.profile().lastFrameCpu;
    }
    const Engine::Profile& p = engine.profile();
    EXPECT_NEAR(p.physics + p.hooks + p.rest, frames, 1e-9);
    EXPECT_GE(frames, 0.04);
    EXPECT_GT(p.hooks, 0.5 * frames);
    // Off, nothing more is counted.
    engine.SetProfiling(false);
    engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_NEAR(engine.profile().physics + engine.profile().hooks + engine.profile().rest, frames,
                1e-9);
}

}  // namespace
}  // namespace kivo
