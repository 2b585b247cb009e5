/*
 * Draws random integers and floats from one process-wide 64-bit Mersenne Twister, or from a
 * generator the caller passes in. The short overloads forward to the generator-taking ones, so
 * both give the same results for the same generator state.
 */
#include "platform/base/Random.h"

namespace kivo {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

void Random::InitState(uint64_t seed) {
    // Restarts the shared sequence, so equal seeds followed by equal calls repeat the same draws.
    Generator().seed(seed);
}

int Random::Range(int a, int b) {
    return Range(Generator(), a, b);
}

float Random::value() {
    return value(Generator());
}

float Random::Range(float a, float b) {
    return Range(Generator(), a, b);
}

int Random::Range(std::mt19937_64& generator, int a, int b) {
    if (b <= a) {
        return a;
    }
    // The distribution includes both ends, hence b - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int64_t> dist(a, static_cast<int64_t>(b) - 1);
    return static_cast<int>(dist(generator));
}

float Random::value(std::mt19937_64& generator) {
    // 2^24 + 1 equally likely steps so that both 0 and 1 can come out.
    constexpr uint64_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint64_t> dist(0, kSteps);
    return static_cast<float>(dist(generator)) / static_cast<float>(kSteps);
}

float Random::Range(std::mt19937_64& generator, float a, float b) {
    return a + (b - a) * value(generator);
}

}  // namespace kivo
