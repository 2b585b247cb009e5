#pragma once

#include "core/LevelData.h"

namespace kivo {

// The in-race bar from the current level to the next.
class ILevelProgressView {
  public:
    virtual ~ILevelProgressView() = default;
    virtual void Setup(const LevelData& currentLevel, const LevelData& nextLevel) = 0;
    // `progress` in [0, 1].
    virtual void SetCurrentProgress(float progress) = 0;
};

}  // namespace kivo
