#pragma once

#include <cstdint>
#include <random>

namespace kivo {

// The one shared random generator. Unseeded (seeded from the device) unless a
// test or the simulator calls InitState.
class Random {
  public:
    static void InitState(uint64_t seed);

    // Uniform integer in [a, b); a when a >= b.
    static int Range(int a, int b);
    // Uniform float in [a, b], both ends inclusive.
    static float Range(float a, float b);
    // Uniform float in [0, 1].
    static float value();

    static std::mt19937_64& Generator();

    // The same draws from a generator of the caller's.
    static int Range(std::mt19937_64& generator, int a, int b);
    static float Range(std::mt19937_64& generator, float a, float b);
    static float value(std::mt19937_64& generator);
};

}  // namespace kivo
