#pragma once

namespace kivo {

// What a generation returns: the distance along z from the course's front
// edge to the front edge of its last block, and the number of blocks placed.
struct LevelGenerationData {
    float levelLength = 0;
    int blocksCount = 0;

    float LevelLength() const { return levelLength; }
    int BlocksCount() const { return blocksCount; }
};

}  // namespace kivo
