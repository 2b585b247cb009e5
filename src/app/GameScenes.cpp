#include "app/GameScenes.h"

#include <stdexcept>

#include "app/Autopilot.h"
#include "app/SaveNotice.h"
#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "match/LevelSystemHelper.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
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

constexpr const char* kScreens[] = {
    "main", "matchmaking", "countdown",     "race",         "settings",         "rate",
    "dev",  "store",       "results/coins", "results/gift", "results/progress", "results/character",
    nullptr};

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
                                        "\" (main, matchmaking, countdown, race, settings, rate, "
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
