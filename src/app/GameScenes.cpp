#include "app/GameScenes.h"

#include <stdexcept>

#include "app/Autopilot.h"
#include "app/SaveNotice.h"
#include "characters/Character.h"
#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "match/LevelSystemHelper.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/PagedScrollView.h"
#include "results/ResultScreen.h"
#include "scene/GameSceneBuilder.h"
#include "scene/ScreenLayout.h"
#include "screens/MainScreen.h"
#include "screens/RateController.h"
#include "screens/UIController.h"
#include "store/StoreController.h"
#include "store/StoreItemView.h"
#include "store/StoreItemsGroupView.h"
#include "store/StoreView.h"

namespace kivo::app {

namespace {

constexpr const char* kScreens[] = {"main",
                                    "matchmaking",
                                    "countdown",
                                    "race",
                                    "race/death",
                                    "race/dark",
                                    "settings",
                                    "rate",
                                    "dev",
                                    "store",
                                    "results/coins",
                                    "results/gift",
                                    "results/progress",
                                    "results/character",
                                    nullptr};

// How long "race/death" lets the race run before the player's runner dies
// (by a zapper's death, where it stands).
constexpr float kPoseDeathAfter = 3;

// "race/dark": a dark wall far ahead, standing behind the race screen's top
// badges, for a picture of their contrast over dark objects.
void AddDarkBackdrop(Scene& scene, const Vector3& runner) {
    GameObject& wall = scene.CreateGameObject("DarkBackdrop");
    wall.transform().SetPosition(runner + Vector3(0, 16, 70));
    Material ink = Material::Lit(Color::FromHex(0x1d1a2b));
    ink.rim = 0;
    ink.gloss = 0;
    wall.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Box, {80, 24, 1}, 0.1f, 0}, ink);
}

// Shows the result screen of a won level 2 (a gift level for "results/gift",
// one that reaches the character in progress for "results/character") and
// takes the coins without an ad for every pose but the coin offer.
void PoseResults(UIController& ui, const std::string& pose) {
    StoreController* store = GameManager::Instance()->GetStoreController();
    ResultScreenSetupData data;
    data.levelCompleted = 2;
    data.levelType =
        pose == "results/gift" ? GameProgressItemType::Gift : GameProgressItemType::NotCompleted;
    data.rewardValue = 35;
    data.giftReward = 15;
    data.itemsData = LevelSystemHelper::GetLevelsData(2);
    float progress = 0;
    store->GetCurrentCharacterProgress(store->GetCurrentLevel(), data.type, progress);
    data.characterSprite = store->GetIconForCharacterType(data.type);
    data.prevCharacterProrgess = pose == "results/character" ? 0.75f : 0.25f;
    data.currentCharacterProrgess = pose == "results/character" ? 1.0f : 0.5f;
    data.rewardMultiplier = 2;
    data.progressForAds = 1;
    // As after a race: the game screen up, the main screen to its results state.
    ui.ShowGameUI();
    GameEventsSystem<GameManager::Event, bool>::Instance().Raise(
        GameManager::Event::ResultScreenShowed, true);
    ui.ShowResultScreen(data);
    if (pose != "results/coins") {
        ui.resultScreenRef->GetComponent<ResultScreen>()->OnNoThanksClicked();
    }
}
// "store/<page>": the store turned to a page.
constexpr const char* kStorePagePrefix = "store/";

// Turns the open store to `page`; on a level page it taps the character in
// progress, so the large view shows how far it is.
void TurnStoreTo(StoreView& view, int page) {
    if (!view.snap || page < 0 || static_cast<size_t>(page) >= view.storeViewGroupsObjects.size()) {
        return;
    }
    view.snap->GoToPage(page, false);
    StoreController* store = GameManager::Instance()->GetStoreController();
    CharacterType type;
    float progress;
    store->GetCurrentCharacterProgress(store->GetCurrentLevel(), type, progress);
    auto* group =
        view.storeViewGroupsObjects[static_cast<size_t>(page)]->GetComponent<StoreItemsGroupView>();
    if (auto* cell = dynamic_cast<StoreItemView*>(group ? group->Find(type) : nullptr)) {
        if (ui::Button* button = cell->button.get()) {
            ui::Click(*button);
        }
    }
}

// Opens one screen of the game in a known state before the first frame.
class ScreenPose : public Component {
  public:
    std::string screen;

    void Update() override {
        if (posed_) {
            const MainScreen* main = scene().FindObjectOfType<MainScreen>(true);
            if (screen == "race/death" && main && main->state() != MainScreen::State::GameStarted) {
                posedAt_ = Time::time();
            }
            if (screen == "race/death" && !killed_ && Time::time() - posedAt_ >= kPoseDeathAfter) {
                killed_ = true;
                if (Character* runner = GameManager::Instance()->PlayerCharacter()) {
                    runner->Die(DeathType::Normal);
                }
            }
            // The store builds itself in its first frame; then it can turn.
            if (storePage_ >= 0) {
                if (auto* view = scene().FindObjectOfType<StoreView>()) {
                    TurnStoreTo(*view, storePage_);
                }
                storePage_ = -1;
            }
            return;
        }
        // Once the racers have reported to the standings.
        if (++frames_ < 5) {
            return;
        }
        posed_ = true;
        posedAt_ = Time::time();
        MainScreen* main = scene().FindObjectOfType<MainScreen>(true);
        UIController* ui = scene().FindObjectOfType<UIController>(true);
        if (!main || !ui) {
            return;
        }
        // The main screen's states in the order a level passes them.
        using State = MainScreen::State;
        // With the autopilot "race/death" lets it start the race by the main
        // screen's buttons, so the runner dies out on the course.
        const bool autopilot = scene().FindObjectOfType<Autopilot>() != nullptr;
        const bool autopilotRace = screen == "race/death" && autopilot;
        const int steps = screen == "matchmaking"                          ? 1
                          : screen == "countdown"                          ? 2
                          : screen.rfind("race", 0) == 0 && !autopilotRace ? 3
                                                                           : 0;
        if (screen == "race/dark") {
            if (Character* runner = GameManager::Instance()->PlayerCharacter()) {
                AddDarkBackdrop(scene(), runner->transform().position());
            }
        }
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
        } else if (screen.rfind("results/", 0) == 0) {
            PoseResults(*ui, screen);
        } else if (screen == "store" || screen.rfind(kStorePagePrefix, 0) == 0) {
            ui->ShowStoreScreen();
            if (screen != "store") {
                storePage_ = std::stoi(screen.substr(std::string(kStorePagePrefix).size()));
            }
        }
    }

  private:
    bool posed_ = false;
    bool killed_ = false;
    float posedAt_ = 0;
    int frames_ = 0;
    int storePage_ = -1;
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
        const std::string page =
            setup.screen.rfind(kStorePagePrefix, 0) == 0 ? setup.screen.substr(6) : "";
        known = known || (!page.empty() && page.size() <= 2 &&
                          page.find_first_not_of("0123456789") == std::string::npos);
        if (!known) {
            throw std::invalid_argument("no screen \"" + setup.screen +
                                        "\" (main, matchmaking, countdown, race, race/death, "
                                        "race/dark, settings, rate, "
                                        "store, store/<page>, "
                                        "dev, results/<coins|gift|progress|character>)");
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
            Autopilot& autopilot = object.AddComponent<Autopilot>();
            autopilot.rateAnswer = setup.rateAnswer;
            autopilot.visitStore = setup.visitStore;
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
