#pragma once

#include <vector>

#include "core/LevelData.h"

namespace kivo {

// The strip of the six levels of a sequence.
class IGameProgressView {
  public:
    virtual ~IGameProgressView() = default;
    virtual void Setup(const std::vector<LevelData>& itemsData) = 0;
};

}  // namespace kivo
