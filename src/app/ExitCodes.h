#pragma once

namespace kivo::app {

// The exit status of a command given a wrong command line.
inline constexpr int kUsageError = 2;

}  // namespace kivo::app
