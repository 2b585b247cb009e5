#pragma once

#include <filesystem>
#include <functional>

namespace kivo {

class Engine;
class GameObject;
class Scene;

struct GameSceneOptions {
    // Tuning values of the scene; empty keeps the code's defaults.
    std::filesystem::path tuningFile;
    // Adds the course builder (an ILevelGenerator) to the game manager's object.
    std::function<void(GameObject& gameManagerObject)> addLevelGenerator;
};

// assets/tuning.json of the game's authored content (KIVO_ASSETS_DIR, when
// set, names the content folder).
std::filesystem::path DefaultTuningFile();

// Builds the game scene into `scene`: the game manager's object with its
// controllers, the session controller, the camera, the player's runner, the
// sound and the screens. Throws TuningError for a tuning file that does not fit.
void BuildGameScene(Scene& scene, const GameSceneOptions& options);

// Registers the game scene as "Game".
void RegisterGameScene(Engine& engine, GameSceneOptions options);

}  // namespace kivo
