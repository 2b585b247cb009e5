#pragma once

#include <string>

#include "platform/object/Ref.h"

namespace kivo {

class Animator;
class GameObject;
class MatchmakingStatus;
class PopupController;
class RateController;
class Scene;
class StartMatchCountDown;
class UIController;

// The screens of the game scene as a phone player sees them, laid out for a
// portrait reference screen of 1080 x 2340: the main screen (name, play and
// store buttons, matchmaking and countdown), the race screen with the place
// and the control tips, the settings and policy popups, the rate prompt, the
// store and result screens' frames, and the developer screen.
struct GameScreens {
    GameObject* canvas = nullptr;
    UIController* uiController = nullptr;
    RateController* rateController = nullptr;
    MatchmakingStatus* matchmakingStatus = nullptr;
    StartMatchCountDown* countDown = nullptr;
    // The sound switch's animator (its object carries the switch's button),
    // for the sound manager.
    Animator* soundToggle = nullptr;
    PopupController* popups = nullptr;
    // Holders of the level views: the race bar, the main screen's strip.
    GameObject* levelProgress = nullptr;
    GameObject* levelStrip = nullptr;
    GameObject* resultScreen = nullptr;
    GameObject* storeScreen = nullptr;
};

// Builds the canvas with every screen and the event system into `scene`.
// `levelScenes` is how many level scenes the developer screen offers.
GameScreens BuildGameScreens(Scene& scene, int levelScenes);

// The start-up scene: the game's title over the sky, the loading progress, a
// card for a load failure, and the components that load the localization
// table and then `nextScene`.
void BuildStartupScene(Scene& scene, const std::string& nextScene);

}  // namespace kivo
