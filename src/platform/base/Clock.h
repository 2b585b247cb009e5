#pragma once

#include <cstdint>
#include <optional>

namespace kivo {

// The device's UTC clock. Tests pin it to a chosen instant and move it by hand.
class Clock {
  public:
    // Whole seconds since 1970-01-01 00:00:00 UTC.
    static int64_t UtcNowSeconds();

    // From now on UtcNowSeconds() returns `seconds` until moved or cleared.
    static void SetNowForTests(int64_t seconds);
    static void AdvanceForTests(int64_t seconds);
    static void ClearNowForTests();

  private:
    static std::optional<int64_t>& Override();
};

}  // namespace kivo
