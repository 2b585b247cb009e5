/*
 * Answers with the system clock's UTC second unless a test has pinned an instant, which is held in
 * one optional that every method here goes through.
 */
#include "platform/base/Clock.h"

#include <chrono>

namespace kivo {

std::optional<int64_t>& Clock::Override() {
    static std::optional<int64_t> value;
    return value;
}

int64_t Clock::UtcNowSeconds() {
    if (Override()) {
        return *Override();
    }
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::SetNowForTests(int64_t seconds) {
    Override() = seconds;
}

void Clock::AdvanceForTests(int64_t seconds) {
    // Also pins a clock that was still running, at the system time plus `seconds`.
    Override() = UtcNowSeconds() + seconds;
}

void Clock::ClearNowForTests() {
    Override().reset();
}

}  // namespace kivo
