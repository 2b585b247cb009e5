#pragma once

#include <cstdio>
#include <string>

#include "app/PlayCommand.h"

namespace kivo::app {

struct ScreenshotOptions {
    std::string out;
    int frames = 60;
    int width = 1080;
    int height = 2340;
    // Drawn through OpenGL ES 3.0, as on a phone (--gles or KIVO_GLES=1).
    bool gles = false;
    SceneChoice choice;
    // "interstitial" or "rewarded": that ad is shown, over the game, as soon
    // as one is loaded (the player's close never comes); empty for none.
    std::string ad;
    // A character's name: its store icon is drawn instead of a scene
    // (CharacterIcons::kSize square, transparent around it); empty for none.
    std::string icon;
};

// Loads the picture's scene into `engine` as the screenshot command shows it:
// at the picture's size, the game starting its race by itself. Throws when
// the scene is not registered.
void LoadScreenshotScene(Engine& engine, const ScreenshotOptions& options);

// `kivo screenshot`: runs the scene `frames` frames of 1/60 s and saves the
// last one as a PNG. Without a display it draws offscreen. Returns 0, or 1
// when no picture could be made.
int RunScreenshotCommand(const ScreenshotOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kivo::app
