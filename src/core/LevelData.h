#pragma once

#include "platform/base/Enum.h"

namespace kivo {

KIVO_ENUM(GameProgressItemType, Completed = 0, NotCompleted = 1, Gift = 2)

// Levels come in sequences of this many; the last of each is a gift level.
inline constexpr int LEVELS_COUNT_IN_SEQUENCE = 6;

// One level of the strip: its number, item type and whether it is the one to
// be played now.
struct LevelData {
    int level = 0;
    GameProgressItemType type = GameProgressItemType::Completed;
    bool isCurrentLevel = false;

    int Level() const { return level; }
    GameProgressItemType Type() const { return type; }
    bool IsCurrentLevel() const { return isCurrentLevel; }
    bool operator==(const LevelData&) const = default;
};

// LevelCompleted travels on the Character* bus (a runner entered the finishing
// table) and on the int bus (the new current level); LevelStarted on the int
// bus; BotLevelCompleted on the Character* bus. CurrentLevel names the stored
// level; it and CurrentLevelStartingSequence are never raised.
KIVO_ENUM(LevelSystemEvent, CurrentLevel = 0, CurrentLevelStartingSequence = 1, LevelCompleted = 2,
          LevelStarted = 3, BotLevelCompleted = 4)

}  // namespace kivo
