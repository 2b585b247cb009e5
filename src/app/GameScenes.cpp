#include "app/GameScenes.h"

#include <stdexcept>

#include "app/Autopilot.h"
#include "app/SaveNotice.h"
#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "scene/GameSceneBuilder.h"
#include "scene/ScreenLayout.h"
#include "screens/MainScreen.h"
#include "screens/RateController.h"
#include "screens/UIController.h"

namespace kivo::app {

namespace {

constexpr const char* kScreens[] = {"main",     "matchmaking", "countdown", "race",
                                    "settings", "rate",        "dev",       nullptr};

// Opens one screen of the game in a known state before the first frame.
class ScreenPose : public Component {
  public:
    std::string screen;

    void Update() override {
        // Once the racers have reported to the standings.
        if (posed_ || ++frames_ < 5) {
            return;
        }
        posed_ = true;
        MainScreen* main = scene().FindObjectOfType<MainScreen>(true);
        UIController* ui = scene().FindObjectOfType<UIController>(true);
        if (!main || !ui) {
            return;
        }
        // The main screen's states in the order a level passes them.
        using State = MainScreen::State;
        const int steps = screen == "matchmaking" ? 1
                          : screen == "countdown" ? 2
                          : screen == "race"      ? 3
                                                  : 0;
        for (int i = 1; i <= steps; ++i) {
            main->ChangeState(static_cast<State>(i));
        }
        if (steps > 0) {
            return;
        }
        if (screen == "settings") {
            ui->OnSettingsClicked();
        } else if (screen == "rate") {
            if (auto* rate = scene().FindObjectOfType<RateController>(true)) {
                rate->ShowRatePrompt();
            }
        } else if (screen == "dev") {
            if (GameObject* dev = ui->devScreen.get()) {
                dev->SetActive(true);
            }
        }
    }

  private:
    bool posed_ = false;
    int frames_ = 0;
};

}  // namespace

const char* const* PosableScreens() {
    return kScreens;
}

void RegisterGameScenes(Engine& engine, const GameSetup& setup) {
    if (!setup.screen.empty()) {
        bool known = false;
        for (const char* const* s = kScreens; *s; ++s) {
            known = known || setup.screen == *s;
        }
        if (!known) {
            throw std::invalid_argument("no screen \"" + setup.screen +
                                        "\" (main, matchmaking, countdown, race, settings, rate, "
                                        "dev)");
        }
    }
    GameSceneOptions game;
    game.tuningFile = DefaultTuningFile();
    game.course = LoadCourse();
    game.scriptAds = setup.scriptAds;
    engine.RegisterScene(kStartupScene, [](Scene& scene) { BuildStartupScene(scene, kGameScene); });
    engine.RegisterScene(kGameScene, [game, setup](Scene& scene) {
        BuildGameScene(scene, game);
        AddSaveNotice(scene);
        GameObject& object = scene.CreateGameObject("Player");
        if (setup.autopilot) {
            object.AddComponent<Autopilot>().rateAnswer = setup.rateAnswer;
        }
        if (!setup.screen.empty()) {
            object.AddComponent<ScreenPose>().screen = setup.screen;
        }
        if (setup.onGameScene) {
            setup.onGameScene(scene);
        }
    });
}

}  // namespace kivo::app
