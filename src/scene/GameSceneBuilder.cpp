#include "scene/GameSceneBuilder.h"

#include <cstdlib>
#include <memory>
#include <random>

#include "characters/Character.h"
#include "characters/CharacterMovement.h"
#include "characters/FollowTransform.h"
#include "characters/InputController.h"
#include "characters/Respawnable.h"
#include "characters/RunnerTemplates.h"
#include "core/SessionController.h"
#include "core/Tuning.h"
#include "course/Background.h"
#include "course/BackgroundGenerator.h"
#include "course/BlockVisuals.h"
#include "course/CourseCatalogue.h"
#include "course/CourseLook.h"
#include "course/EnviornmentGenerator.h"
#include "course/LevelGenerator.h"
#include "course/Scaler.h"
#include "course/SceneryLooks.h"
#include "course/ScreenShoter.h"
#include "course/TileController.h"
#include "match/BotGenerator.h"
#include "match/CameraManager.h"
#include "match/GameManager.h"
#include "match/LevelSystem.h"
#include "match/LookAtTarget.h"
#include "match/MatchmakingStatus.h"
#include "match/NicknamesManager.h"
#include "match/PlayerPositionView.h"
#include "match/RespawnablesManager.h"
#include "match/StartMatchCountDown.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/devices/AdMediation.h"
#include "platform/devices/Analytics.h"
#include "platform/loop/Engine.h"
#include "platform/object/Animator.h"
#include "platform/object/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "results/CoinView.h"
#include "results/ResultScreen.h"
#include "results/RewardViews.h"
#include "scene/ScreenLayout.h"
#include "screens/MainScreen.h"
#include "screens/PlayerInfo.h"
#include "screens/PopupController.h"
#include "screens/RateScreen.h"
#include "screens/UIController.h"
#include "services/AdsController.h"
#include "services/AnalyticsController.h"
#include "services/MediationAdsHolder.h"
#include "services/MediationBannerAds.h"
#include "services/MediationInterstitialAds.h"
#include "services/MediationRewardedVideoAds.h"
#include "services/PushNotificationsManager.h"
#include "services/SoundManager.h"
#include "services/VibroController.h"
#include "store/CharacterIconCache.h"
#include "store/StoreContent.h"
#include "store/StoreController.h"
#include "store/StoreScreenBuilder.h"

namespace kivo {

namespace {

// The trailing camera's pose from the runner's start and its vertical field of view.
const Vector3 kCameraOffset{0, 12.5f, -12};
const Vector3 kCameraLookAt{0, 0, 20};
constexpr float kCameraFieldOfView = 72;
constexpr float kCameraKeepClear = 9;

template <typename T>
T& Add(GameObject& object, Tuning& tuning, const char* name) {
    T& component = object.AddComponent<T>();
    tuning.Component(name).Read(component.settings);
    return component;
}

// Tunes a component the object already carries.
template <typename T>
T& Retune(GameObject& object, Tuning& tuning, const char* name) {
    T& component = *object.GetComponent<T>();
    tuning.Component(name).Read(component.settings);
    return component;
}

void BuildObjects(Scene& scene, const GameSceneOptions& options, Tuning& tuning);

constexpr uint64_t kSceneryRandomSeed = 1;

// One stream of scenery objects kept ahead of the anchor.
void AddSceneryStream(Scene& scene, GameObject& anchor, const char* name, const Vector3& offset,
                      std::vector<GenerationData> kinds,
                      const std::shared_ptr<std::mt19937_64>& random) {
    GameObject& object = scene.CreateGameObject(name, &anchor.transform());
    EnviornmentGenerator& stream = object.AddComponent<EnviornmentGenerator>();
    stream.generationData = std::move(kinds);
    stream.random = random;
    stream.startGenerationOffset = offset;
    stream.SetTargetTransform(&anchor.transform());
}

// The world around the course: islands beside it, clouds below, a cloud sea
// far below and a ridge on the horizon. The streams and the sea follow an
// anchor that keeps up with the runner along the course only (the runner's
// own turns would bend the streams).
void AddScenery(Scene& scene, GameObject& player, Camera& lens) {
    GameObject& anchor = scene.CreateGameObject("SceneryAnchor");
    anchor.transform().SetPosition({0, 0, player.transform().position().z});
    FollowTransform& follow = anchor.AddComponent<FollowTransform>();
    follow.settings.followSpeed = {0, 0, 1000};
    follow.SetTargetTransform(&player.transform());

    // The scenery draws from a generator of its own, so it never changes a race.
    const auto random = std::make_shared<std::mt19937_64>(kSceneryRandomSeed);
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        AddSceneryStream(scene, anchor, left ? "IslandsLeft" : "IslandsRight",
                         {side * 15, -5, left ? 12.0f : 24.0f},
                         {{&IslandTemplate(), 34, 3},
                          {&WindmillIslandTemplate(), 28, 2},
                          {&RockTemplate(), 16, 4}},
                         random);
        AddSceneryStream(scene, anchor, left ? "FarIslandsLeft" : "FarIslandsRight",
                         {side * 34, -12, left ? 40.0f : 20.0f},
                         {{&IslandTemplate(), 46, 6}, {&RockTemplate(), 30, 8}}, random);
    }
    AddSceneryStream(scene, anchor, "CloudsBelow", {0, -17, 16}, {{&CloudTemplate(), 22, 16}},
                     random);

    // The sea's patch is centred ahead of the runner, where the camera looks.
    GameObject& seaCenter = scene.CreateGameObject("SeaCenter", &anchor.transform());
    seaCenter.transform().SetLocalPosition({0, 0, 70});
    TileController& sea =
        scene.CreateGameObject("CloudSea", &anchor.transform()).AddComponent<TileController>();
    sea.tileTemplate = &SeaTileTemplate();
    sea.tileSize = {kSeaTileSize, kSeaTileSize};
    sea.xRadius = 2;
    sea.radius = 3;
    sea.SetCenterTransform(&seaCenter.transform());

    scene.CreateGameObject("EdgeHaze", &anchor.transform()).AddComponent<Background>()._texture =
        EdgeHazeTexture();

    // The ridge stays far ahead and spans the screen whatever its shape.
    GameObject& ridge = scene.Instantiate(FarRidgeTemplate(), &anchor.transform());
    ridge.transform().SetLocalPosition({0, -kSeaDepth, 170});
    Scaler& scaler = ridge.AddComponent<Scaler>();
    scaler.cam = &lens;
}

void MakeDefault(const Ref<ui::Button>& button) {
    if (ui::Button* b = button.get()) {
        b->isDefault = true;
    }
}

// What the keyboard's Return and a pad's A press while no button has the
// focus: play, and on the result screen and the dialogs the way on that needs
// no advertisement (no thanks, decline, next, later, ok).
void MarkDefaultButtons(Scene& scene) {
    for (MainScreen* main : scene.FindObjectsOfType<MainScreen>(true)) {
        MakeDefault(main->playButton);
    }
    for (CollectRewardView* view : scene.FindObjectsOfType<CollectRewardView>(true)) {
        MakeDefault(view->noThanksButton);
    }
    for (GiftView* view : scene.FindObjectsOfType<GiftView>(true)) {
        MakeDefault(view->declineButton);
        MakeDefault(view->nextButton);
    }
    for (ClaimCharacterView* view : scene.FindObjectsOfType<ClaimCharacterView>(true)) {
        MakeDefault(view->nextButton);
        MakeDefault(view->continueAfterAdsButton);
    }
    for (NewCharacterView* view : scene.FindObjectsOfType<NewCharacterView>(true)) {
        MakeDefault(view->noThanksButton);
    }
    for (RateScreen* rate : scene.FindObjectsOfType<RateScreen>(true)) {
        MakeDefault(rate->laterButton);
    }
    for (ui::Button* button : scene.FindObjectsOfType<ui::Button>(true)) {
        if (button->gameObject().name == "OkButton") {
            button->isDefault = true;
        }
    }
}

}  // namespace

std::filesystem::path DefaultTuningFile() {
    return Assets::Path("tuning.json");
}

void BuildGameScene(Scene& scene, const GameSceneOptions& options) {
    // The screens built here find the character icons by name.
    CharacterIconCache::EnsureDrawn();
    Tuning tuning = options.tuningFile.empty() ? Tuning() : Tuning::Load(options.tuningFile);
    Scene::ConstructionScope scope(scene);
    try {
        BuildObjects(scene, options, tuning);
        tuning.CheckAllRead();
    } catch (...) {
        // Nothing has woken yet: a scene whose tuning does not fit is not built.
        scene.Unload();
        throw;
    }
}

namespace {

void BuildObjects(Scene& scene, const GameSceneOptions& options, Tuning& tuning) {
    RunnerTemplates::SetUpLayers(scene.GetSystem<PhysicsWorld>());

    // The player's runner, with its skin, from its template; the scene's
    // tuning values go on top of the template's.
    const RunnerTemplates runners(&PlayerInfo::AttachNameTag);
    GameObject& player = scene.Instantiate(runners.Player().objectTemplate);
    Character& character = Retune<Character>(player, tuning, "Character");
    Retune<CharacterMovement>(player, tuning, "CharacterMovement");
    Retune<Respawnable>(player, tuning, "Respawnable");

    // The camera trails behind the runner (who starts at the origin); at the
    // finish it turns to it. The player's touches are cast through it. Framed
    // for a phone held upright: the runner in the lower third, the course
    // ahead above it to the horizon, wide enough for the whole course width a
    // few units ahead.
    GameObject& camera = scene.CreateGameObject("Main Camera");
    camera.transform().SetPosition(kCameraOffset);
    camera.transform().LookAt(kCameraLookAt);
    Camera& lens = camera.AddComponent<Camera>();
    lens.mainCamera = true;
    lens.fieldOfView = kCameraFieldOfView;
    // Pieces that pass between it and the runner (a swinging hammer's head)
    // give way rather than fill the picture; nothing on the floor in view
    // comes this close.
    lens.hideNearDistance = kCameraKeepClear;
    FollowTransform& follow = Add<FollowTransform>(camera, tuning, "FollowTransform");
    follow.SetTargetTransform(&player.transform());
    LookAtTarget& look = camera.AddComponent<LookAtTarget>();
    look.SetTarget(&player.transform());
    look.SetEnabled(false);
    Add<CameraManager>(camera, tuning, "CameraManager");
    player.GetComponent<InputController>()->touchesTargetCamera = &lens;
    // The sun, sky and fog of the race.
    DressRaceStage(scene);

    // The screens.
    const GameScreens screens = BuildGameScreens(scene, 1);
    UIController& ui = *screens.uiController;
    tuning.Component("UIController").Read(ui.settings);
    tuning.Component("MatchmakingStatus").Read(screens.matchmakingStatus->settings);
    tuning.Component("StartMatchCountDown").Read(screens.countDown->settings);
    // The store's groups and price lists are authored content of their own.
    const StoreContent storeContent = StoreContent::Load(StoreContent::DefaultFile());
    const StoreScreenParts store =
        BuildStoreScreen(scene, *screens.storeScreen, storeContent.storeGroupDatas);
    if (auto* back = store.backButton ? store.backButton->GetComponent<ui::Button>() : nullptr) {
        back->onClick.AddListener([&ui] { ui.CloseStoreScreen(); });
    }
    GameObject& levelProgressBar = *screens.levelProgress;
    GameObject& progressStrip = *screens.levelStrip;
    tuning.Component("ResultScreen")
        .Read(screens.resultScreen->GetComponent<ResultScreen>()->settings);

    // Sound.
    GameObject& sound = scene.CreateGameObject("Sound");
    SoundManager& soundManager = sound.AddComponent<SoundManager>();
    soundManager.gameSource =
        &scene.CreateGameObject("GameSource", &sound.transform()).AddComponent<AudioSource>();
    soundManager.uiSource =
        &scene.CreateGameObject("UISource", &sound.transform()).AddComponent<AudioSource>();
    AudioSource& music =
        scene.CreateGameObject("MusicSource", &sound.transform()).AddComponent<AudioSource>();
    // The bed (some 50 ms of synthesis) is made only where it can be heard;
    // headless its source has nothing to play.
    if (audio::AudioMixer::Instance().audible()) {
        music.clip = SoundLibrary::Music();
    }
    music.loop = true;
    music.playOnAwake = true;
    soundManager.musicSource = &music;
    // Levels that sit well together in headphones: the moments over the
    // interface, the music well under both.
    soundManager.gameSource->volume = 0.5f;
    soundManager.uiSource->volume = 0.35f;
    music.volume = 0.2f;
    soundManager.toggleSettingsSoundAnimator = screens.soundToggle;
    screens.soundToggle->GetComponent<ui::Button>()->onClick.AddListener(
        [&soundManager] { soundManager.OnSoundToggleClicked(); });
    screens.popups->OnPopupChanged.AddListener([&soundManager](PopupTitle title) {
        if (title == PopupTitle::Settings) {
            soundManager.OnOpenSettings();
        }
    });

    AddScenery(scene, player, lens);

    // S saves the frame.
    scene.CreateGameObject("ScreenShoter").AddComponent<ScreenShoter>();

    GameObject& session = scene.CreateGameObject("SessionController");
    Add<SessionController>(session, tuning, "SessionController");

    // The device services' stand-ins take the scene's tuning values.
    AdMediationSettings adMediation;
    tuning.Component("AdMediation").Read(adMediation);
    if (options.scriptAds) {
        options.scriptAds(adMediation);
    }
    AdMediation::Configure(adMediation);
    AnalyticsLogSettings analyticsLog;
    tuning.Component("AnalyticsLog").Read(analyticsLog);
    AnalyticsLog::Configure(analyticsLog);
    // Analytics before the game manager's object, so it listens before the
    // manager reports the main menu; the reminders beside it.
    scene.CreateGameObject("Analytics").AddComponent<AnalyticsController>();
    Add<PushNotificationsManager>(scene.CreateGameObject("PushNotifications"), tuning,
                                  "PushNotificationsManager");

    // The game manager's object: the manager first, the level system before
    // the store controller (which reads the level at its creation).
    GameObject& managerObject = scene.CreateGameObject("GameManager");
    GameManager& manager = Add<GameManager>(managerObject, tuning, "GameManager");
    LevelSystem& levelSystem = Add<LevelSystem>(managerObject, tuning, "LevelSystem");
    levelSystem.gameProgressViewHolder = &progressStrip;
    levelSystem.levelProgressViewHolder = &levelProgressBar;
    if (options.addLevelGenerator) {
        options.addLevelGenerator(managerObject);
    } else if (options.course) {
        managerObject.AddComponent<LevelGenerator>().UseCatalogue(options.course);
    }
    Add<BackgroundGenerator>(managerObject, tuning, "BackgroundGenerator").backgroundTemplate =
        &SceneryTemplate();
    storeContent.ApplyTo(Add<StoreController>(managerObject, tuning, "StoreController"));
    Add<VibroController>(managerObject, tuning, "VibroController");
    // The ads policy and the mediation units it takes from the holder.
    Add<AdsController>(managerObject, tuning, "AdsController");
    Add<MediationAdsHolder>(managerObject, tuning, "MediationAdsHolder");
    Add<MediationBannerAds>(managerObject, tuning, "MediationBannerAds");
    Add<MediationInterstitialAds>(managerObject, tuning, "MediationInterstitialAds");
    Add<MediationRewardedVideoAds>(managerObject, tuning, "MediationRewardedVideoAds");
    Add<RespawnablesManager>(managerObject, tuning, "RespawnablesManager");
    managerObject.AddComponent<NicknamesManager>().nicknamesDB =
        NicknamesManager::LoadList(Assets::Path("nicknames.txt"));
    manager.cam = &camera;
    manager.uiController = &ui;
    manager.playerCharacter = &character;
    manager.levelSystem = &levelSystem;

    // Every button of the scene clicks as it is pressed.
    for (ui::Button* button : scene.FindObjectsOfType<ui::Button>(true)) {
        button->onClick.AddListener(
            [&soundManager] { soundManager.PlaySingleSound(SoundLibrary::Button()); });
    }
    MarkDefaultButtons(scene);
}

}  // namespace

std::shared_ptr<const CourseCatalogue> LoadCourse(const std::filesystem::path& folder) {
    // The bot templates live as long as the block templates that spawn them.
    auto runners = std::make_shared<const RunnerTemplates>(&PlayerInfo::AttachNameTag);
    BlockTemplateBuilder builder;
    builder.botSpawnerFactory = [runners](GameObject& object) -> BotSpawner& {
        auto& generator = object.AddComponent<BotGenerator>();
        generator.botTemplates = runners->Bots();
        return generator;
    };
    return CourseCatalogue::Load(folder.empty() ? Assets::Path("course") : folder, builder);
}

void RegisterGameScene(Engine& engine, GameSceneOptions options) {
    engine.RegisterScene(
        "Game", [options = std::move(options)](Scene& scene) { BuildGameScene(scene, options); });
}

}  // namespace kivo
