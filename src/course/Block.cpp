/*
 * Answers how a placed block may vary; the chance and offset methods draw a new random number per
 * call, so keep a result that is needed twice.
 */
#include "course/Block.h"

#include "platform/base/Math.h"
#include "platform/base/Random.h"

namespace kivo {

bool Block::IsHard() const {
    return !math::Approximately(difficulty, 0.0f);
}

bool Block::ShouldRotate() const {
    return rotationChance >= Random::value();
}

bool Block::ShouldOffset() const {
    return offsetChance >= Random::value();
}

float Block::GenerateOffsetValue() const {
    return Random::Range(minMaxHorizontalOffset, maxMaxHorizontalOffset);
}

}  // namespace kivo
