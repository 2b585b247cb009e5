#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/object/Scene.h"

namespace kivo {

// Runs the frame loop over the current scene. One engine exists at a time;
// tests create their own.
//
// Each frame: physics steps of fixedDeltaTime while the clock allows (Start,
// FixedUpdate, the scene systems' step with contact callbacks, routines waiting
// for the step), input, the platform's due callbacks (MainThread), Update,
// routines waiting for a frame or for seconds, LateUpdate, render, routines
// waiting for the end of the frame, destroys, and a requested scene load.
class Engine {
  public:
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; null when none exists.
    static Engine* current();

    Scene& scene() { return *scene_; }

    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Replaces the scene, keeping objects marked DontDestroyOnLoad. Called
    // during a frame it takes effect at the end of that frame.
    void LoadScene(const std::string& name);
    bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }

    // One frame of `dt` seconds (capped at maximumDeltaTime).
    void Frame(float dt);
    // Headless: frames of exactly 1/60 s, as fast as the CPU allows.
    void RunFrames(int frames);
    // Headless frames until `done` returns true or `maxSeconds` of game time pass;
    // returns whether `done` became true.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);

    void SetApplicationFocus(bool focus) { scene_->SendApplicationFocus(focus); }
    // The application goes to the background (true) or comes back (false): the
    // scene's components hear it (OnApplicationPause), then the Application's
    // listeners (the audio goes quiet, stored data is saved). While paused a
    // frame only takes input, so the return is seen: game time stands still,
    // nothing updates or draws. A repeat of the current state is ignored.
    void SetApplicationPause(bool pause);
    bool paused() const { return paused_; }
    // The system is short of memory: the Application's low-memory listeners
    // free their caches.
    void SendLowMemory();

    // Platform hooks: input is polled before Update, rendering runs after LateUpdate.
    std::function<void()> onInput;
    std::function<void()> onRender;
    // Measured time of the last frame's physics steps, for the developer overlay.
    double lastPhysicsSeconds() const { return lastPhysicsSeconds_; }

    // Where the frame thread's CPU time went while profiling, in seconds: the physics
    // steps, the components' hooks (Start, FixedUpdate, Update, LateUpdate and
    // the contact hooks the steps call) and the rest of the frame
    // (routines, input, the platform's callbacks, destroys, scene loads, the
    // render hook). Each frame's CPU time is exact (from the end of the frame
    // before, when that was profiled too); its split follows the wall clock
    // within the frame, save the contact hooks', timed on both clocks.
    struct Profile {
        double physics = 0;
        double hooks = 0;
        double rest = 0;
        // CPU time of the frame thread in the last frame.
        double lastFrameCpu = 0;
    };
    void SetProfiling(bool on) { profiling_ = on; }
    const Profile& profile() const { return profile_; }

    float maximumDeltaTime = 1.0f / 3.0f;

  private:
    void DoLoad(const std::string& name);

    std::unique_ptr<Scene> scene_;
    std::map<std::string, SceneBuilder> builders_;
    std::string pendingLoad_;
    bool inFrame_ = false;
    bool paused_ = false;
    double lastPhysicsSeconds_ = 0;
    bool profiling_ = false;
    Profile profile_;
    std::optional<double> profileCpuMark_;  // thread CPU time at the end of the last profiled frame
};

}  // namespace kivo
