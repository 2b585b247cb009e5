#pragma once

#include "platform/base/Math.h"

namespace kivo {

// One input for a racer's movement, from the player's touches or the bot driver.
struct InputData {
    // The racer is being driven (finger down; "run" for a bot).
    bool isPressed = false;
    // x: horizontal input in [-1, 1]; y and z are always 0.
    Vector3 normalizedInput{0, 0, 0};
    // The camera's lateral offset from its start (the movement does not read it).
    float cameraOffset = 0;
    // The racer's position divided by the movement's maxPositionOffset, taken
    // when a press begins; zero otherwise.
    Vector3 characterPosition{0, 0, 0};
};

}  // namespace kivo
