#pragma once

#include <vector>

#include "core/LevelData.h"

namespace kivo {

// The arithmetic of level sequences: levels come in sequences of
// LevelSystem::LEVELS_COUNT_IN_SEQUENCE and every last one of a sequence is a
// gift level.
class LevelSystemHelper {
  public:
    // Gift for a multiple of the sequence length; otherwise NotCompleted from
    // `currentLevel` on and Completed before it.
    static GameProgressItemType GetItemType(int level, int currentLevel);
    static GameProgressItemType GetItemType(int currentLevel);
    // The first level of the sequence that holds `currentLevel`.
    static int GetStartSequenceLevel(int currentLevel);
    // The levels of that sequence; levels of 0 or less are Completed.
    static std::vector<LevelData> GetLevelsData(int currentLevel);
    // False, with the type left Completed, for a level of 0 or less.
    static bool GetLevelDataFor(int level, LevelData& levelData, int currentLevel);
    static bool GetLevelDataFor(LevelData& levelData, int currentLevel);
};

}  // namespace kivo
