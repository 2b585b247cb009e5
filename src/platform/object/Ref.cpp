/*
 * Makes liveness tokens, each sharing one shelf block with its reference count.
 */
#include "platform/object/Ref.h"

#include "platform/object/BlockShelf.h"

namespace kivo {

LivenessToken NewLiveness() {
    return std::allocate_shared<Liveness>(shelf::Allocator<Liveness>{});
}

}  // namespace kivo
