#pragma once

#include <vector>

#include "course/Block.h"
#include "course/BlockObject.h"

namespace kivo {

class BlocksConverter {
  public:
    // A copy of each asset's block, in the same order.
    static std::vector<Block> convertBlocksObject(const std::vector<const BlockObject*>& objects);
};

}  // namespace kivo
