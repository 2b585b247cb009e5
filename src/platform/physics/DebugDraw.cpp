/*
 * Keeps one shared list of debug lines, bounded by dropping the older half when it is full.
 */
#include "platform/physics/DebugDraw.h"

#include "platform/time/Time.h"

namespace kivo {

namespace {
std::vector<DebugLine>& Lines() {
    static std::vector<DebugLine> lines;
    return lines;
}
}  // namespace

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Vector4& color,
                     float duration) {
    auto& lines = Lines();
    // At 4096 lines the first 2048 go at once, so a full list is not shifted again on every call.
    if (lines.size() >= kMaxLines) {
        // Nobody is drawing them: keep the newer half.
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(kMaxLines / 2));
    }
    // Without a duration the expiry is 0, so the next ExpireLines drops the line for any now of 0
    // or more.
    double expires = duration > 0 ? Time::timeAsDouble() + duration : 0;
    lines.push_back({start, end, color, expires});
}

void Debug::DrawRay(const Vector3& start, const Vector3& direction, const Vector4& color,
                    float duration) {
    DrawLine(start, start + direction, color, duration);
}

const std::vector<DebugLine>& Debug::lines() {
    return Lines();
}

void Debug::ExpireLines(double now) {
    std::erase_if(Lines(), [now](const DebugLine& l) { return l.expiresAt <= now; });
}

void Debug::Clear() {
    Lines().clear();
}

}  // namespace kivo
