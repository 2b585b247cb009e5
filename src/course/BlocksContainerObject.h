#pragma once

#include <vector>

#include "course/BlockGroupObject.h"

namespace kivo {

// The whole catalogue: the groups courses are drawn from (a group's index
// here is its identity for the skip counters), the connection blocks and
// the chance of inserting one in front of a block.
struct BlocksContainerObject {
    std::vector<const BlockGroupObject*> blockGroups;
    const BlockGroupObject* connectionGroup = nullptr;
    float chanceToCreateConnectionBlock = 0;

    const std::vector<const BlockGroupObject*>& BlockGroups() const { return blockGroups; }
    const BlockGroupObject* ConnectionGroup() const { return connectionGroup; }
    float ChanceToCreateConnectionBlock() const { return chanceToCreateConnectionBlock; }
};

}  // namespace kivo
