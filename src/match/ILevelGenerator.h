#pragma once

namespace kivo {

// Builds the course of a level on the game manager's scene object. It removes
// the previous course first and returns the new course's length along z.
class ILevelGenerator {
  public:
    virtual ~ILevelGenerator() = default;
    virtual float GenerateLevel(int level) = 0;
};

}  // namespace kivo
