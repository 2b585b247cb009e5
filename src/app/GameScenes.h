#pragma once

#include <functional>
#include <string>

namespace kivo {
struct AdMediationSettings;
class Engine;
class Scene;
}  // namespace kivo

namespace kivo::app {

inline constexpr const char* kStartupScene = "Startup";
inline constexpr const char* kGameScene = "Game";
// "Screen/<name>": the game with one screen opened in a known state, for pictures.
inline constexpr const char* kScreenScenePrefix = "Screen/";

// How the autopilot answers the rate prompt.
enum class RateAnswer { Rate, Later, Close };

struct GameSetup {
    // An Autopilot plays: presses play, steers the runner, answers the rate
    // prompt, popups and the result screen.
    bool autopilot = false;
    RateAnswer rateAnswer = RateAnswer::Later;
    // The autopilot buys the coin characters it can afford in the store.
    bool visitStore = true;
    // A screen to open once the game scene runs (main, matchmaking,
    // countdown, race, settings, rate, dev); empty for none.
    std::string screen;
    // Scripts the ad-mediation stand-in (see GameSceneOptions::scriptAds).
    std::function<void(AdMediationSettings&)> scriptAds;
    // Adds to the game scene once it is built.
    std::function<void(Scene&)> onGameScene;
};

// The screens a Screen/<name> scene can open.
const char* const* PosableScreens();

// Registers the start-up scene (the localization table, then the game) and
// the game scene of the shipped content, with the autopilot's object when asked.
void RegisterGameScenes(Engine& engine, const GameSetup& setup);

}  // namespace kivo::app
