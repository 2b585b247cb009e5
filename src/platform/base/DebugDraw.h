#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Math.h"

namespace kivo {

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    double until = 0;     // game time after which the line goes
    long long frame = 0;  // frame in which it was drawn
};

// Lines for development (ray casts, paths), drawn over the scene by the
// desktop renderer. Headless they are only kept and expired.
class Debug {
  public:
    // A line shown for `duration` seconds of game time; 0 shows it in this frame only.
    static void DrawLine(const Vector3& start, const Vector3& end,
                         const Color& color = Color::White(), float duration = 0);
    static void DrawRay(const Vector3& start, const Vector3& direction,
                        const Color& color = Color::White(), float duration = 0);

    // The lines to show now; expired ones are dropped first.
    static const std::vector<DebugLine>& Lines();
    static void ClearLines();
};

}  // namespace kivo
