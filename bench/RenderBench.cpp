#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "app/DemoScene.h"
#include "app/PlayCommand.h"
#include "core/SystemTracker.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/desktop/Desktop.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Texture.h"

namespace kivo {
namespace {

// CPU time of every thread of the process so far, in milliseconds: on a
// software GL most of a frame is spent on the rasterizer's threads, which
// the benchmark's own CPU time (the calling thread's) leaves out.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3);
}

// Opens the desktop with a window that only holds the GL context (OpenGL ES
// 3.0 when `gles`); false, with the benchmark skipped, when no display or
// context can be had.
bool OpenDesktop(Desktop& desktop, benchmark::State& state, bool gles = false) {
    WindowOptions options = WindowOptions::ContextOnly();
    options.gles = gles;
    std::string error;
    if (!desktop.Open(options, &error)) {
        state.SkipWithError(("no display: " + error).c_str());
        return false;
    }
    return true;
}

// One frame of the demo race (course, six runners, particles, name tags)
// drawn offscreen at width x height with the given multisampling, through
// desktop OpenGL (es 0) or OpenGL ES (es 1), and waited for. Needs a display
// (X, Wayland) or SDL's offscreen driver; skipped when none can be opened.
void BM_RenderDemoFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int samples = static_cast<int>(state.range(2));
    const bool gles = state.range(3) != 0;
    Engine engine;
    Desktop desktop(engine);
    if (!OpenDesktop(desktop, state, gles)) {
        return;
    }
    std::string error;
    RenderTarget target;
    if (!target.Create(width, height, samples, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    input::SetScreenSize(width, height);
    engine.RegisterScene(app::kDemoScene, [](Scene& s) { app::BuildDemoScene(s, 1); });
    engine.LoadScene(app::kDemoScene);
    engine.RunFrames(30);
    Renderer& renderer = desktop.renderer();
    for (auto _ : state) {
        renderer.Render(engine.scene(), width, height, target.framebuffer());
        renderer.Finish();
    }
    state.counters["draws"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
    state.SetLabel(renderer.apiName() + " on " + renderer.deviceName());
}
BENCHMARK(BM_RenderDemoFrame)
    ->ArgNames({"width", "height", "samples", "es"})
    ->Args({1080, 2340, 4, 0})  // kivo screenshot
    ->Args({1080, 2340, 1, 0})  // a phone-sized window on a software GL
    ->Args({450, 975, 1, 0})    // the default window on a software GL
    ->Args({1080, 2340, 4, 1})  // kivo screenshot --gles
    ->Args({1080, 2340, 1, 1})  // a phone's screen through the phone's API
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One frame of a race in the game scene of the shipped content, as `kivo
// play --autopilot` shows it 20 s after start-up (about ten seconds into the
// first race, the race screen up), drawn offscreen at width x height without
// multisampling. The counters say what the frame drew, shadow casters included.
void BM_RenderRaceFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Log::SetConsoleLevel(LogLevel::Warning);
    Preferences::OpenInMemory();
    SystemTracker::ClearAll();
    Random::InitState(1);
    {
        Engine engine;
        Desktop desktop(engine);
        if (!OpenDesktop(desktop, state)) {
            return;
        }
        std::string error;
        RenderTarget target;
        if (!target.Create(width, height, 1, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        input::Reset();
        input::SetScreenSize(width, height);
        engine.onInput = [] { input::BeginFrame(); };
        app::SceneChoice choice;
        choice.autopilot = true;
        app::LoadChosenScene(engine, choice);
        engine.RunFrames(1200);
        Renderer& renderer = desktop.renderer();
        const double cpuBefore = ProcessCpuMs();
        for (auto _ : state) {
            renderer.Render(engine.scene(), width, height, target.framebuffer());
            renderer.Finish();
        }
        state.counters["cpu_all_ms"] =
            (ProcessCpuMs() - cpuBefore) /
            static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["draws"] = renderer.stats().drawCalls;
        state.counters["triangles"] = renderer.stats().triangles;
        state.counters["casters"] = renderer.stats().shadowCasters;
        state.SetLabel(renderer.apiName() + " on " + renderer.deviceName());
        engine.onInput = nullptr;
    }
    SystemTracker::ClearAll();
    input::Reset();
}
BENCHMARK(BM_RenderRaceFrame)
    ->ArgNames({"width", "height"})
    ->Args({1080, 2340})
    ->Args({450, 975})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The desktop start-up's character icons: all seventeen skins drawn at
// 256 x 256 and registered as sprites (the goal: well under a second on a
// software GL).
void BM_CreateCharacterIcons(benchmark::State& state) {
    Engine engine;
    Desktop desktop(engine);
    if (!OpenDesktop(desktop, state)) {
        return;
    }
    size_t icons = 0;
    for (auto _ : state) {
        icons = app::CreateCharacterIcons(desktop.renderer()).size();
        desktop.renderer().Finish();
    }
    state.counters["icons"] = static_cast<double>(icons);
    state.counters["textures"] = static_cast<double>(ui::TextureStore::count());
    state.SetLabel(desktop.renderer().deviceName());
}
BENCHMARK(BM_CreateCharacterIcons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace kivo
