#include "app/ScreenshotCommand.h"

#include <fmt/format.h>

#include "platform/desktop/Desktop.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"

namespace kivo::app {

void LoadScreenshotScene(Engine& engine, const ScreenshotOptions& options) {
    // The scene wakes seeing the picture's size.
    input::SetScreenSize(options.width, options.height);
    SceneChoice choice = options.choice;
    choice.autoStart = true;
    LoadChosenScene(engine, choice);
}

int RunScreenshotCommand(const ScreenshotOptions& options, std::FILE* out, std::FILE* err) {
    Engine engine;
    Desktop desktop(engine);
    // The picture is drawn offscreen at its own size; the window only holds the context.
    std::string error;
    if (!desktop.Open(WindowOptions::ContextOnly(), &error)) {
        fmt::print(err, "kivo screenshot: cannot draw: {}\n", error);
        return 1;
    }
    // A picture never touches the player's progress.
    Preferences::OpenInMemory();
    CreateCharacterIcons(desktop.renderer());
    try {
        LoadScreenshotScene(engine, options);
    } catch (const std::exception& e) {
        fmt::print(err, "kivo screenshot: {}\n", e.what());
        return 1;
    }
    if (!desktop.RenderFramesToPng(options.frames, options.width, options.height, options.out,
                                   &error)) {
        fmt::print(err, "kivo screenshot: {}\n", error);
        return 1;
    }
    fmt::print(out, "{} ({}x{}, frame {})\n", options.out, options.width, options.height,
               options.frames);
    return 0;
}

}  // namespace kivo::app
