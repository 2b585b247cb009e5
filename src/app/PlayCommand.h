#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "platform/ui/Sprite.h"

namespace kivo {
struct AdMediationSettings;
class Engine;
class CharacterIconFolder;
class Renderer;
class Scene;
}  // namespace kivo

namespace kivo::app {

// Which scene the desktop commands show, and how it is set up.
struct SceneChoice {
    // A registered scene, or Screen/<name> for the game with that screen
    // open; empty for the game.
    std::string scene;
    std::optional<int> level;
    std::optional<uint64_t> seed;  // seeds the shared random generator
    // The autopilot plays: it presses play and steers the player's runner.
    bool autopilot = false;
    // Scripts the ad-mediation stand-in. Unset, the player closes full-screen
    // ads (the autopilot watches them to the end).
    std::function<void(AdMediationSettings&)> scriptAds;
    // Adds to the game scene once it is built.
    std::function<void(Scene&)> onGameScene;
    RateAnswer rateAnswer = RateAnswer::Later;
};

// Registers the scenes, seeds the random generator when asked and loads the
// chosen scene (the game through its start-up scene). Throws when the scene
// is not registered.
void LoadChosenScene(Engine& engine, const SceneChoice& choice);

// Draws the characters' store icons from their skins and registers them as
// sprites under the store's icon names (the game's tuning file); with a
// folder, the pictures it keeps are read instead and only the others drawn
// (and kept). Needs the renderer's GL context. Returns the icons made.
std::vector<ui::Sprite> CreateCharacterIcons(Renderer& renderer,
                                             CharacterIconFolder* folder = nullptr);

struct PlayOptions {
    int width = 450;
    int height = 975;
    bool fullscreen = false;
    // OpenGL ES 3.0, as on a phone (--gles or KIVO_GLES=1).
    bool gles = false;
    std::optional<std::string> dataDir;
    // The console shows every record, not only errors (kivo.log in the data
    // folder has them all either way).
    bool verbose = false;
    SceneChoice choice;
};

// `kivo play`: the game in a window, holding the data folder's lock. Returns
// 0 when the window is closed, 1 when no window can be opened (no display) or
// progress could not be saved, 2 when another process holds the data folder.
int RunPlayCommand(const PlayOptions& options, std::FILE* err);

}  // namespace kivo::app
