#pragma once

namespace kivo {

// The course builder on the game manager's scene object, as the game manager
// sees it: builds the course of a level, removing the previous one first, and
// returns the new course's length along z.
class ILevelGenerator {
  public:
    virtual ~ILevelGenerator() = default;
    virtual float GenerateCourse(int level) = 0;
    // Builds at once whatever part of the course is still to be built.
    virtual void CompleteCourse() {}
};

}  // namespace kivo
