#pragma once

#include "course/Block.h"

namespace kivo {

// Authored asset holding one block. A block asset may be listed in several
// groups; the catalogue owns it.
struct BlockObject {
    Block block;
};

}  // namespace kivo
