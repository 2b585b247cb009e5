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
#include "services/SoundManager.h"

namespace kivo::app {

namespace {

constexpr const char* kScreens[] = {"main",     "matchmaking", "countdown", "race",
                                    "settings", "rate",        "dev",       nullptr};

// Opens one screen of the game in a known state before the first frame.
class ScreenPose : public Component {
  public:
    std::string screen;

    void Update() override {
        if (posed_) {
            return;
        }
        posed_ = true;
        MainScreen* main = scene().FindObjectOfType<MainScreen>(true);
        UIController* ui = scene().FindObjectOfType<UIController>(true);
        if (!main || !ui) {
            return;
        }
        if (screen == "matchmaking") {
            main->ChangeState(MainScreen::State::MatchmakingInProgress);
        } else if (screen == "countdown") {
            main->ChangeState(MainScreen::State::CountDown);
        } else if (screen == "race") {
            main->ChangeState(MainScreen::State::GameStarted);
        } else if (screen == "settings") {
            ui->OnSettingsClicked();
            if (auto* sound = scene().FindObjectOfType<SoundManager>()) {
                sound->OnOpenSettings();
            }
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
