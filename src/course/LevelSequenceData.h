#pragma once

#include <vector>

#include "course/BlockObject.h"

namespace kivo {

// A hand-made course: the complete block sequence of one level number,
// start and finish zones included, in course order.
struct LevelSequenceData {
    int level = 0;
    std::vector<const BlockObject*> blocks;
};

}  // namespace kivo
