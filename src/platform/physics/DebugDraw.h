#pragma once

#include <vector>

#include "platform/base/Math.h"

namespace kivo {

// A line of the developer overlay.
struct DebugLine {
    Vector3 start{0, 0, 0};
    Vector3 end{0, 0, 0};
    Vector4 color{1, 1, 1, 1};
    double expiresAt = 0;  // game time; a line with no duration lasts one frame
};

// Debug lines: game code adds them, a renderer draws `lines()` each frame and
// then calls ExpireLines. Without a renderer the list stays bounded.
class Debug {
  public:
    static inline const Vector4 kWhite{1, 1, 1, 1};
    static inline const Vector4 kRed{1, 0, 0, 1};
    static inline const Vector4 kGreen{0, 1, 0, 1};
    static inline const Vector4 kBlue{0, 0, 1, 1};
    static inline const Vector4 kYellow{1, 0.92f, 0.016f, 1};
    static constexpr size_t kMaxLines = 4096;

    static void DrawLine(const Vector3& start, const Vector3& end, const Vector4& color = kWhite,
                         float duration = 0);
    // A line from `start` to `start + direction`.
    static void DrawRay(const Vector3& start, const Vector3& direction,
                        const Vector4& color = kWhite, float duration = 0);

    static const std::vector<DebugLine>& lines();
    // Drops the lines whose time is over at game time `now` (one-frame lines go at once).
    static void ExpireLines(double now);
    static void Clear();
};

}  // namespace kivo
