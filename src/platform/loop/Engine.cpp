#include "platform/loop/Engine.h"

#include <chrono>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/loop/Application.h"
#include "platform/time/CpuClock.h"
#include "platform/time/MainThread.h"
#include "platform/time/Time.h"

namespace kivo {

namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine() : scene_(std::make_unique<Scene>()) {
    Time::Reset();
    MainThread::Clear();
    gCurrent = this;
}

Engine::~Engine() {
    // The services must not stay in the background past their engine.
    if (paused_) {
        Application::SendPause(false);
    }
    scene_.reset();
    if (gCurrent == this) {
        gCurrent = nullptr;
        MainThread::Clear();
    }
}

Engine* Engine::current() {
    return gCurrent;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (!builders_.count(name)) {
        throw std::runtime_error("Scene '" + name + "' is not registered");
    }
    if (inFrame_) {
        pendingLoad_ = name;
    } else {
        DoLoad(name);
    }
}

void Engine::DoLoad(const std::string& name) {
    scene_->Unload();
    scene_->SetName(name);
    Scene::ConstructionScope scope(*scene_);
    builders_.at(name)(*scene_);
}

void Engine::SetApplicationPause(bool pause) {
    if (pause == paused_) {
        return;
    }
    paused_ = pause;
    scene_->SendApplicationPause(pause);
    Application::SendPause(pause);
}

void Engine::SendLowMemory() {
    Log::Info("Low memory: freeing caches");
    Application::SendLowMemory();
}

namespace {

using Clock = std::chrono::steady_clock;

// Adds the frame thread's CPU time since the last mark to one of the
// profile's shares (CPU time, so that other processes do not count); the
// contact hooks called in that time go to the hooks.
struct Stopwatch {
    bool on;
    Scene& scene;
    double& hooks;
    double last = on ? ThreadCpuSeconds() : 0;
    void Mark(double& share) {
        if (on) {
            const double now = ThreadCpuSeconds();
            const double contact = scene.TakeContactHookSeconds();
            share += now - last - contact;
            hooks += contact;
            last = now;
        }
    }
};

}  // namespace

void Engine::Frame(float dt) {
    if (paused_) {
        if (onInput) {
            onInput();
        }
        return;
    }
    inFrame_ = true;
    Time::frameCount_++;
    Time::deltaTime_ = std::min(dt, maximumDeltaTime);
    Time::time_ += Time::deltaTime_;

    scene_->SetTimingContactHooks(profiling_);
    Stopwatch watch{profiling_, *scene_, profile_.hooks};
    const double cpuStart = watch.last;
    const auto physicsStart = Clock::now();
    const double fixed = Time::fixedDeltaTime_;
    while (Time::fixedTime_ + fixed <= Time::time_ + 1e-9) {
        Time::fixedTime_ += fixed;
        Time::inFixedStep_ = true;
        scene_->RunStarts();
        scene_->RunFixedUpdate();
        watch.Mark(profile_.hooks);
        scene_->StepSystems(static_cast<float>(fixed));
        watch.Mark(profile_.physics);
        scene_->ResumeRoutines(RoutinePhase::AfterFixedStep);
        Time::inFixedStep_ = false;
        watch.Mark(profile_.rest);
    }
    lastPhysicsSeconds_ = std::chrono::duration<double>(Clock::now() - physicsStart).count();

    if (onInput) {
        onInput();
    }
    MainThread::RunDue();
    watch.Mark(profile_.rest);
    scene_->RunStarts();
    scene_->RunUpdate();
    watch.Mark(profile_.hooks);
    scene_->ResumeRoutines(RoutinePhase::AfterUpdate);
    watch.Mark(profile_.rest);
    scene_->RunLateUpdate();
    watch.Mark(profile_.hooks);
    if (onRender) {
        onRender();
    }
    scene_->ResumeRoutines(RoutinePhase::EndOfFrame);
    scene_->ProcessDestroys();
    inFrame_ = false;
    if (!pendingLoad_.empty()) {
        std::string name;
        name.swap(pendingLoad_);
        DoLoad(name);
    }
    watch.Mark(profile_.rest);
    if (profiling_) {
        profile_.lastFrameCpu = ThreadCpuSeconds() - cpuStart;
    }
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Frame(kHeadlessFrameTime);
    }
}

bool Engine::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    double end = Time::timeAsDouble() + maxSeconds;
    // Paused frames pass no time: the frames the time would take bound them too.
    long long frames = static_cast<long long>(maxSeconds / kHeadlessFrameTime) + 2;
    while (!done()) {
        if (Time::timeAsDouble() >= end || frames-- <= 0) {
            return false;
        }
        Frame(kHeadlessFrameTime);
    }
    return true;
}

}  // namespace kivo
