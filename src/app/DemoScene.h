#pragma once

namespace kivo {
class Scene;
}

namespace kivo::app {

// A stand-in race shown until the game scene exists: a short course of
// tables with obstacles, sponges and jewels, food runners and a trailing camera.
inline constexpr const char* kDemoScene = "Demo";

// The player's runner colour (the runner in the middle of the lower half).
inline constexpr unsigned kDemoPlayerColor = 0xff5e57;

void BuildDemoScene(Scene& scene, int level);

}  // namespace kivo::app
