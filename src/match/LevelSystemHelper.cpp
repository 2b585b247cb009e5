/*
 * Works out a level's type and its sequence from the number alone, keeping no state; GetLevelsData
 * finds the first level of the sequence and types each one against the current level.
 */
#include "match/LevelSystemHelper.h"

#include "match/LevelSystem.h"

namespace kivo {

namespace {
constexpr int N = LevelSystem::LEVELS_COUNT_IN_SEQUENCE;
}

GameProgressItemType LevelSystemHelper::GetItemType(int level, int currentLevel) {
    if (level % N == 0) {
        return GameProgressItemType::Gift;
    }
    return level >= currentLevel ? GameProgressItemType::NotCompleted
                                 : GameProgressItemType::Completed;
}

// Compared with itself, a level comes out as Gift or NotCompleted, never Completed.
GameProgressItemType LevelSystemHelper::GetItemType(int currentLevel) {
    return GetItemType(currentLevel, currentLevel);
}

int LevelSystemHelper::GetStartSequenceLevel(int currentLevel) {
    // If N were 5, level 7 gives r 2 and start 6; level 10 gives r 0 and also starts at 6, as the
    // last of its sequence.
    int r = currentLevel % N;
    return r != 0 ? currentLevel - r + 1 : currentLevel - N + 1;
}

std::vector<LevelData> LevelSystemHelper::GetLevelsData(int currentLevel) {
    std::vector<LevelData> items;
    items.reserve(N);
    int start = GetStartSequenceLevel(currentLevel);
    for (int level = start; level < start + N; ++level) {
        // The test for 0 or less comes first because 0 % N is 0, which GetItemType would call a
        // Gift.
        items.push_back(
            {level, level <= 0 ? GameProgressItemType::Completed : GetItemType(level, currentLevel),
             level == currentLevel});
    }
    return items;
}

bool LevelSystemHelper::GetLevelDataFor(int level, LevelData& levelData, int currentLevel) {
    levelData.level = level;
    levelData.isCurrentLevel = level == currentLevel;
    levelData.type = GameProgressItemType::Completed;
    if (level <= 0) {
        return false;
    }
    levelData.type = GetItemType(level, currentLevel);
    return true;
}

bool LevelSystemHelper::GetLevelDataFor(LevelData& levelData, int currentLevel) {
    return GetLevelDataFor(currentLevel, levelData, currentLevel);
}

}  // namespace kivo
