#pragma once

#include <vector>

#include "course/Block.h"

namespace kivo {

// Runtime form of an authored group: its blocks in authored order and the
// range of level numbers (both inclusive) at which it may be used.
struct BlocksGroup {
    std::vector<Block> blocks;
    int unlockLevel = 0;
    int lockLevel = 0;

    bool IsInRange(int level) const { return unlockLevel <= level && level <= lockLevel; }
};

}  // namespace kivo
