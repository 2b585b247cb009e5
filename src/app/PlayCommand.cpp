/*
 * Runs the game in a window and chooses the scene it starts with. RunPlayCommand prepares and
 * locks the data folder, opens the log, the preferences and the window in that order, sets up the
 * character icons, then calls LoadChosenScene and hands control to the desktop until its run ends.
 * LoadChosenScene turns a SceneChoice into a GameSetup, registers the scenes and loads one.
 * GameRows is called back from the developer overlay and looks up the game's objects anew each
 * time, since the scene shown may have none.
 */
#include "app/PlayCommand.h"

#include <fmt/format.h>

#include <chrono>

#include "app/CourseScene.h"
#include "app/DemoScene.h"
#include "app/SkinsScene.h"
#include "characters/SkinCatalogue.h"
#include "core/GameDataRepository.h"
#include "core/LevelData.h"
#include "match/GameManager.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/DevOverlay.h"
#include "platform/devices/AdMediation.h"
#include "platform/devices/Analytics.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Texture.h"
#include "scene/GameSceneBuilder.h"
#include "screens/PopupController.h"
#include "screens/UIController.h"
#include "store/CharacterIconCache.h"
#include "store/CharacterIconFolder.h"
#include "store/CharacterIcons.h"
#include "store/StoreContent.h"
#include "store/StoreController.h"

namespace kivo::app {

void LoadChosenScene(Engine& engine, const SceneChoice& choice) {
    // Seeded before any scene is registered or loaded, so that what the shared generator yields
    // while they are built follows from the seed.
    if (choice.seed) {
        Random::InitState(*choice.seed);
    }
    // The fallback to 1 serves the demo scene alone. The saved level is overwritten below only
    // when a level was given, so a plain start leaves the player's progress as it is.
    const int level = choice.level.value_or(1);
    GameSetup setup;
    setup.autopilot = choice.autopilot;
    setup.rateAnswer = choice.rateAnswer;
    setup.scriptAds = choice.scriptAds;
    if (!setup.scriptAds) {
        const bool autopilot = choice.autopilot;
        setup.scriptAds = [autopilot](AdMediationSettings& ads) {
            ads.viewer = autopilot ? AdViewer::WatchToEnd : AdViewer::Player;
        };
    }
    setup.onGameScene = choice.onGameScene;
    // "Screen/store" gives the screen "store" and still counts as the game, so it loads through
    // the start-up scene just as an empty name does. RegisterGameScenes throws for a screen it
    // does not know.
    const bool pose = choice.scene.rfind(kScreenScenePrefix, 0) == 0;
    if (pose) {
        setup.screen = choice.scene.substr(std::string(kScreenScenePrefix).size());
    }
    RegisterGameScenes(engine, setup);
    const bool game = choice.scene.empty() || choice.scene == kGameScene || pose;
    if (choice.level && game) {
        GameDataRepository<LevelSystemEvent>::SaveInt(LevelSystemEvent::CurrentLevel, level);
    }
    engine.RegisterScene(kDemoScene, [level](Scene& scene) { BuildDemoScene(scene, level); });
    engine.RegisterScene(kSkinsScene, [](Scene& scene) { BuildSkinsScene(scene, "Idle"); });
    // The lambda copies only the pointer, which stays valid because the states are string
    // literals; a temporary string here would dangle by the time the scene is built.
    for (const char* state : {"Run", "Win", "Opening"}) {
        engine.RegisterScene(std::string(kSkinsScene) + "/" + state,
                             [state](Scene& scene) { BuildSkinsScene(scene, state); });
    }
    // A course scene is registered on demand: the text after the prefix names the block, and the
    // whole name is the key that LoadScene is given below.
    if (choice.scene.rfind(kCourseScenePrefix, 0) == 0) {
        const std::string block = choice.scene.substr(std::string(kCourseScenePrefix).size());
        engine.RegisterScene(choice.scene,
                             [block](Scene& scene) { BuildCourseScene(scene, block); });
    }
    engine.LoadScene(game ? std::string(kStartupScene) : choice.scene);
}

std::vector<ui::Sprite> CreateCharacterIcons(Renderer& renderer, CharacterIconFolder* folder) {
    const auto start = std::chrono::steady_clock::now();
    // A controller of its own, filled from the default store file, so that drawing the icons does
    // not depend on the game scene's controller.
    StoreController store;
    StoreContent::Load(StoreContent::DefaultFile()).ApplyTo(store);
    const auto sprites = folder
                             ? folder->Load(&renderer, store, SkinCatalogue::Shipped())
                             : CharacterIcons::CreateAll(renderer, store, SkinCatalogue::Shipped());
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (folder) {
        Log::Info("Character icons: {} read, {} drawn in {:.0f} ms", folder->read(),
                  folder->drawn(), ms);
    } else {
        Log::Info("Drew {} character icons in {:.0f} ms", sprites.size(), ms);
    }
    return sprites;
}

namespace {

// The developer overlay's rows for the game: the game's own developer
// screen (win the level, load a level scene) on and off, and a jump to any
// level, whose course and field are built in place.
void GameRows(Engine& engine) {
    UIController* ui = engine.scene().FindObjectOfType<UIController>(true);
    GameObject* dev = ui ? ui->devScreen.get() : nullptr;
    if (dev) {
        bool shown = dev->activeSelf();
        if (dev::Checkbox("developer screen", &shown)) {
            dev->SetActive(shown);
        }
    }
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        return;
    }
    // Kept between calls so that a typed number survives to the next frame; 0 means none chosen
    // yet. Typing 0 or less blocks the jump, and the next call puts the current level back in the
    // field.
    static int level = 0;
    if (level < 1) {
        level = manager->GetCurrentLevel();
    }
    dev::InputInt("level", &level);
    dev::SameLine();
    if (dev::Button("jump") && level >= 1) {
        manager->JumpToLevel(level);
    }
}

}  // namespace

int RunPlayCommand(const PlayOptions& options, std::FILE* err) {
    // Made beside the window's opening, ready when the game scene is built.
    SoundLibrary::PrepareMusic();
    Log::SetConsoleLevel(options.verbose ? LogLevel::Info : LogLevel::Error);
    std::filesystem::path folder;
    // Declared ahead of the log file, the engine and the window, so it is destroyed after them:
    // the folder stays locked until they are gone.
    std::optional<DataFolderLock> lock;
    try {
        folder = DataFolder::Prepare(DataFolder::FromEnvironment(options.dataDir));
        lock.emplace(folder);
    } catch (const DataFolderError& e) {
        fmt::print(err, "kivo play: {}\n", e.what());
        return 2;
    } catch (const DataFolderLockError& e) {
        fmt::print(err, "kivo play: {}\n", e.what());
        return 2;
    }
    ScopedLogFile logFile(folder);
    // When the store cannot be opened the game runs on, and says on screen
    // that progress is not saved.
    Preferences::Open(folder);
    ScopedAnalyticsLog analytics(folder);
    Engine engine;
    // The desktop is built on the engine and the callbacks below refer to it, so the engine has to
    // be declared first and outlive it.
    Desktop desktop(engine);
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.gles = options.gles;
    std::string error;
    if (!desktop.Open(window, &error)) {
        fmt::print(err,
                   "kivo play: cannot open a window: {}.\n"
                   "Run the game headless instead: kivo sim --levels N\n",
                   error);
        return 1;
    }
    // The window keeps its context for the whole run: the interface's
    // pictures need no second copy beside the GPU's.
    ui::TextureStore::KeepPixelsOnGpuOnly(true);
    desktop.overlay().onGameRows = [&engine] { GameRows(engine); };
    // In the game the back key closes its popups; elsewhere it quits.
    desktop.window().onBack = [&engine] {
        return engine.scene().FindObjectOfType<PopupController>() != nullptr;
    };
    // Drawn as the game scene is built; dropped on low memory, drawn again as needed.
    CharacterIconFolder kept(folder / "icons");
    // The callback refers to `desktop` and `kept`, so the cache is declared after both and
    // destroyed before them.
    CharacterIconCache icons(
        [&desktop, &kept] { return CreateCharacterIcons(desktop.renderer(), &kept); });
    // An unknown scene or screen name ends up in this handler, which closes the preferences before
    // leaving.
    try {
        LoadChosenScene(engine, options.choice);
    } catch (const std::exception& e) {
        fmt::print(err, "kivo play: {}\n", e.what());
        Preferences::Close();
        return 1;
    }
    desktop.Run();
    // Closing reports whether progress was saved, so a failure here turns an otherwise normal end
    // into exit status 1.
    if (!Preferences::Close()) {
        fmt::print(err, "kivo play: progress not saved: {}\n", Preferences::Problem());
        return 1;
    }
    return 0;
}

}  // namespace kivo::app
