#include "platform/loop/Engine.h"

#include <algorithm>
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

// Splits the frame thread's CPU time over the profile's shares. Reading the
// thread's CPU clock is a system call, so it is read once a frame (a frame
// right after a profiled one starts where that one ended) and around the
// contact hooks; the marks between read the wall clock, and the frame's CPU
// time (less its contact hooks', which go to the hooks) is shared out in
// proportion to the wall time of each share (the contact hooks' left out of
// the physics). On a quiet core the two clocks run alike.
struct Stopwatch {
    enum Share { kPhysics, kHooks, kRest, kShares };

    bool on;
    Scene& scene;
    double cpuStart;
    double last = on ? WallSeconds() : 0;
    double wall[kShares] = {};
    double contactCpu = 0;

    void Mark(Share share) {
        if (on) {
            const double now = WallSeconds();
            const Scene::HookTime contact = scene.TakeContactHookTime();
            wall[share] += std::max(0.0, now - last - contact.wall);
            contactCpu += contact.cpu;
            last = now;
        }
    }
    // Adds the frame, which ended at `cpuEnd`, to the profile; returns its CPU time.
    double Finish(Engine::Profile& profile, double cpuEnd) const {
        const double cpu = cpuEnd - cpuStart;
        const double spread = std::max(0.0, cpu - contactCpu);
        const double total = wall[kPhysics] + wall[kHooks] + wall[kRest];
        double* shares[kShares] = {&profile.physics, &profile.hooks, &profile.rest};
        if (total > 0) {
            for (int i = 0; i < kShares; ++i) {
                *shares[i] += spread * wall[i] / total;
            }
        } else {
            profile.rest += spread;
        }
        profile.hooks += contactCpu;
        return cpu;
    }
};

}  // namespace

void Engine::Frame(float dt) {
    if (paused_) {
        profileCpuMark_.reset();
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
    if (!profiling_) {
        profileCpuMark_.reset();
    } else if (!profileCpuMark_) {
        profileCpuMark_ = ThreadCpuSeconds();
    }
    Stopwatch watch{profiling_, *scene_, profileCpuMark_.value_or(0)};
    scene_->FreeDestroyed();
    const auto physicsStart = Clock::now();
    const double fixed = Time::fixedDeltaTime_;
    while (Time::fixedTime_ + fixed <= Time::time_ + 1e-9) {
        Time::fixedTime_ += fixed;
        Time::inFixedStep_ = true;
        scene_->RunStarts();
        scene_->RunFixedUpdate();
        watch.Mark(Stopwatch::kHooks);
        scene_->StepSystems(static_cast<float>(fixed));
        watch.Mark(Stopwatch::kPhysics);
        scene_->ResumeRoutines(RoutinePhase::AfterFixedStep);
        Time::inFixedStep_ = false;
        watch.Mark(Stopwatch::kRest);
    }
    lastPhysicsSeconds_ = std::chrono::duration<double>(Clock::now() - physicsStart).count();

    if (onInput) {
        onInput();
    }
    MainThread::RunDue();
    watch.Mark(Stopwatch::kRest);
    scene_->RunStarts();
    scene_->RunUpdate();
    watch.Mark(Stopwatch::kHooks);
    scene_->ResumeRoutines(RoutinePhase::AfterUpdate);
    watch.Mark(Stopwatch::kRest);
    scene_->RunLateUpdate();
    watch.Mark(Stopwatch::kHooks);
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
    watch.Mark(Stopwatch::kRest);
    if (profiling_) {
        profileCpuMark_ = ThreadCpuSeconds();
        profile_.lastFrameCpu = watch.Finish(profile_, *profileCpuMark_);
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
