#pragma once

#include <string>
#include <vector>

#include "course/BlockObject.h"

namespace kivo {

// Authored group of block assets with the level range at which it may be
// used (unused for the connection group and the start and finish zones).
struct BlockGroupObject {
    int unlockLevel = 0;
    int lockLevel = 0;
    std::vector<const BlockObject*> blocks;
    // The authored name, for tools and messages.
    std::string name;

    int UnlockLevel() const { return unlockLevel; }
    int LockLevel() const { return lockLevel; }
    const std::vector<const BlockObject*>& Blocks() const { return blocks; }
};

}  // namespace kivo
