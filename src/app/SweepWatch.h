#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Ref.h"

namespace kivo {
class GameObject;
class Scene;
}  // namespace kivo

namespace kivo::app {

// The obstacles that turn about an upright axis (turnstiles, posts riding a
// disc) and where their parts will be, as a player watching them turn knows:
// a lane is clear only if no arm will sweep over it when the runner gets
// there, and a runner within an arm's reach does not stand still to wait.
class SweepWatch {
  public:
    // A part of an arm at runner height, as a segment (a, b) with a radius,
    // relative to the pivot in the arm's own turning frame.
    struct Part {
        Vector3 a{0, 0, 0};
        Vector3 b{0, 0, 0};
        float radius = 0;
    };
    struct Arm {
        Vector3 pivot{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};  // now
        Vector3 axis{0, 1, 0};            // local turning axis
        float degreesPerSecond = 0;
        float reach = 0;  // the furthest a part gets from the pivot, radius included
        std::vector<Part> parts;
        Ref<GameObject> object;  // whose pose Refresh reads; none for a fixed pose
    };

    // How far either side of the arrival time an arm must keep away.
    static constexpr float kWindow = 0.3f;
    // Sampling step of the arm's turn within that window.
    static constexpr float kStep = 0.06f;

    // Collects the turning obstacles of the scene's course.
    void Scan(const Scene& scene);
    void Add(Arm arm);
    void Clear() { arms_.clear(); }
    // Reads each arm's pose now.
    void Refresh();

    // Whether a runner of `radius` at `at` meets an arm from `seconds -
    // window` to `seconds + window` from now.
    bool Meets(const Vector3& at, float radius, float seconds, float window = kWindow) const;
    // Whether `at` is within an arm's reach, widened by `margin`.
    bool InReach(const Vector3& at, float margin) const;

    const std::vector<Arm>& arms() const { return arms_; }

  private:
    std::vector<Arm> arms_;
};

}  // namespace kivo::app
