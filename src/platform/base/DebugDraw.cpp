/*
 * Keeps debug lines in one list, each stamped with the game time and frame of its drawing, and
 * drops expired ones when the list is read or has grown to a threshold.
 */
#include "platform/base/DebugDraw.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace kivo {

namespace {

std::vector<DebugLine>& Store() {
    static std::vector<DebugLine> lines;
    return lines;
}
size_t gPruneAt = 4096;

void Prune() {
    const double now = Time::timeAsDouble();
    const long long frame = Time::frameCount();
    std::erase_if(Store(), [&](const DebugLine& l) {
        // A frame ahead of the current one means the count has gone back, so the line is stale.
        // Lines of the current frame stay even with duration 0.
        return l.frame > frame || (l.frame != frame && now > l.until);
    });
}

}  // namespace

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration) {
    auto& lines = Store();
    if (lines.size() >= gPruneAt) {
        // Headless nobody collects the lines; keep the list from growing without end.
        Prune();
        // With 5000 survivors the next prune waits for 10000 lines, so long-lived lines are not
        // rescanned on every draw.
        gPruneAt = std::max<size_t>(4096, lines.size() * 2);
    }
    lines.push_back(
        {start, end, color, Time::timeAsDouble() + std::max(duration, 0.0f), Time::frameCount()});
}

void Debug::DrawRay(const Vector3& start, const Vector3& direction, const Color& color,
                    float duration) {
    DrawLine(start, start + direction, color, duration);
}

const std::vector<DebugLine>& Debug::Lines() {
    Prune();
    return Store();
}

void Debug::ClearLines() {
    Store().clear();
}

}  // namespace kivo
