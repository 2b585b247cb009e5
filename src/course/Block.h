#pragma once

#include "platform/object/ObjectTemplate.h"

namespace kivo {

// One block of the catalogue: its template and how a placed copy may be
// turned and shifted. Copied by value everywhere; two blocks are equal when
// the template (by identity) and all five numbers are equal.
struct Block {
    // The block's object template (`template` in the authored data).
    const ObjectTemplate* blockTemplate = nullptr;
    float minMaxHorizontalOffset = 0;
    float maxMaxHorizontalOffset = 0;
    // Zero: a safe block; anything else: a hard (obstacle) block.
    float difficulty = 0;
    float rotationChance = 0;
    float offsetChance = 0;

    // Difficulty other than zero (approximate float equality with 0).
    bool IsHard() const;
    bool ShouldRotate() const;
    bool ShouldOffset() const;
    // Uniform in [minMaxHorizontalOffset, maxMaxHorizontalOffset].
    float GenerateOffsetValue() const;

    bool operator==(const Block&) const = default;
};

}  // namespace kivo
