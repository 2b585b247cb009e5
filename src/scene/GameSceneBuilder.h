#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace kivo {

struct AdMediationSettings;
class CourseCatalogue;
class Engine;
class GameObject;
class Scene;

struct GameSceneOptions {
    // Tuning values of the scene; empty keeps the code's defaults.
    std::filesystem::path tuningFile;
    // Adds the course builder (an ILevelGenerator) to the game manager's object.
    std::function<void(GameObject& gameManagerObject)> addLevelGenerator;
    // Without addLevelGenerator: the courses are generated from this catalogue
    // (see LoadCourse) by a LevelGenerator on the game manager's object.
    std::shared_ptr<const CourseCatalogue> course;
    // Adjusts the ad-mediation stand-in's settings, as read from the tuning
    // file, before the scene configures the stand-in (a headless run scripts
    // its fills and who answers its ads).
    std::function<void(AdMediationSettings&)> scriptAds;
};

// The authored course catalogue in `folder` (assets/course of the game's
// content by default), whose bot spawners fill their spawn points with the
// runner templates' bots. Throws AssetError for content that does not fit.
std::shared_ptr<const CourseCatalogue> LoadCourse(const std::filesystem::path& folder = {});

// assets/tuning.json of the game's authored content (KIVO_ASSETS_DIR, when
// set, names the content folder).
std::filesystem::path DefaultTuningFile();

// Builds the game scene into `scene`: the game manager's object with its
// controllers and ad units, the session controller, analytics and reminders,
// the camera, the player's runner, the sound and the screens; configures the
// ad-mediation and analytics stand-ins from the tuning file. Throws TuningError for a tuning file
// that does not fit, AssetError for store content that does not.
void BuildGameScene(Scene& scene, const GameSceneOptions& options);

// Registers the game scene as "Game".
void RegisterGameScene(Engine& engine, GameSceneOptions options);

}  // namespace kivo
