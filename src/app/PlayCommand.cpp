#include "app/PlayCommand.h"

#include <fmt/format.h>

#include "app/CourseScene.h"
#include "app/DemoScene.h"
#include "app/SkinsScene.h"
#include "platform/base/Random.h"
#include "platform/render/Desktop.h"
#include "platform/time/Engine.h"

namespace kivo::app {

void LoadChosenScene(Engine& engine, const SceneChoice& choice) {
    if (choice.seed) {
        Random::InitState(*choice.seed);
    }
    const int level = choice.level.value_or(1);
    engine.RegisterScene(kDemoScene, [level](Scene& scene) { BuildDemoScene(scene, level); });
    engine.RegisterScene(kSkinsScene, [](Scene& scene) { BuildSkinsScene(scene, "Idle"); });
    for (const char* state : {"Run", "Win", "Opening"}) {
        engine.RegisterScene(std::string(kSkinsScene) + "/" + state,
                             [state](Scene& scene) { BuildSkinsScene(scene, state); });
    }
    if (choice.scene.rfind(kCourseScenePrefix, 0) == 0) {
        const std::string block = choice.scene.substr(std::string(kCourseScenePrefix).size());
        engine.RegisterScene(choice.scene,
                             [block](Scene& scene) { BuildCourseScene(scene, block); });
    }
    engine.LoadScene(choice.scene.empty() ? std::string(kDemoScene) : choice.scene);
}

int RunPlayCommand(const PlayOptions& options, std::FILE* err) {
    Engine engine;
    Desktop desktop(engine);
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    std::string error;
    if (!desktop.Open(window, &error)) {
        fmt::print(err,
                   "kivo play: cannot open a window: {}.\n"
                   "Run the game headless instead: kivo sim --levels N\n",
                   error);
        return 1;
    }
    try {
        LoadChosenScene(engine, options.choice);
    } catch (const std::exception& e) {
        fmt::print(err, "kivo play: {}\n", e.what());
        return 1;
    }
    desktop.Run();
    return 0;
}

}  // namespace kivo::app
