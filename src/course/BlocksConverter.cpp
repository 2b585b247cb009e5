/*
 * Copies blocks out of their assets by value; the copies still share each blockTemplate, and no
 * entry may be null.
 */
#include "course/BlocksConverter.h"

namespace kivo {

std::vector<Block> BlocksConverter::convertBlocksObject(
    const std::vector<const BlockObject*>& objects) {
    std::vector<Block> blocks;
    blocks.reserve(objects.size());
    for (const BlockObject* object : objects) {
        blocks.push_back(object->block);
    }
    return blocks;
}

}  // namespace kivo
