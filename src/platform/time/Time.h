#pragma once

namespace kivo {

// Frame time of the running engine. During a physics step, deltaTime and time
// read the fixed step and the fixed time.
class Time {
  public:
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float time() { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    static double timeAsDouble() { return inFixedStep_ ? fixedTime_ : time_; }
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static long long frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }
    // Frames per second the desktop loop aims at; 0 or less means as fast as vsync allows.
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }

  private:
    friend class Engine;
    static void Reset() {
        deltaTime_ = 0;
        fixedDeltaTime_ = 0.02f;
        time_ = 0;
        fixedTime_ = 0;
        frameCount_ = 0;
        inFixedStep_ = false;
        targetFrameRate_ = -1;
    }
    static inline float deltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline double time_ = 0;
    static inline double fixedTime_ = 0;
    static inline long long frameCount_ = 0;
    static inline bool inFixedStep_ = false;
    static inline int targetFrameRate_ = -1;
};

}  // namespace kivo
