#include "app/ScreenshotCommand.h"

#include <fmt/format.h>

#include "characters/SkinCatalogue.h"
#include "match/GameManager.h"
#include "platform/desktop/Desktop.h"
#include "platform/devices/AdMediation.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Texture.h"
#include "services/AdsController.h"
#include "services/AdsProvider.h"
#include "store/CharacterIconCache.h"
#include "store/CharacterIcons.h"

namespace kivo::app {

namespace {

// Shows one full-screen ad once the game's unit has one loaded; an
// interstitial is shown whatever the ads policy says, for the picture.
struct AdShowcase : Component {
    std::string ad;
    bool shown = false;

    void Update() override {
        GameManager* manager = GameManager::Instance();
        AdsController* ads = manager ? manager->GetAds() : nullptr;
        if (shown || !ads) {
            return;
        }
        if (ad == "rewarded" && ads->CanShowRewardedVideo()) {
            ads->ShowRewarded();
            shown = true;
        } else if (AdsProvider* unit = ads->interstitialAds();
                   ad == "interstitial" && unit && unit->IsReady()) {
            shown = unit->Show(true);
        }
    }
};

// The character named `name`, or NONE.
CharacterType CharacterNamed(const std::string& name) {
    for (CharacterType type : EnumValues<CharacterType>()) {
        if (type != CharacterType::NONE && EnumName(type) == name) {
            return type;
        }
    }
    return CharacterType::NONE;
}

int WriteIcon(Renderer& renderer, const ScreenshotOptions& options, std::FILE* out,
              std::FILE* err) {
    const CharacterType type = CharacterNamed(options.icon);
    if (type == CharacterType::NONE) {
        fmt::print(err, "kivo screenshot: no character is named \"{}\"\n", options.icon);
        return 1;
    }
    const std::vector<uint8_t> pixels =
        CharacterIcons::Draw(renderer, SkinCatalogue::Shipped(), type);
    std::string error = "the character could not be drawn";
    if (pixels.empty() ||
        !WritePng(options.out, CharacterIcons::kSize, CharacterIcons::kSize, 4, pixels, &error)) {
        fmt::print(err, "kivo screenshot: {}\n", error);
        return 1;
    }
    fmt::print(out, "{} ({}x{}, icon of {})\n", options.out, CharacterIcons::kSize,
               CharacterIcons::kSize, options.icon);
    return 0;
}

}  // namespace

void LoadScreenshotScene(Engine& engine, const ScreenshotOptions& options) {
    // The scene wakes seeing the picture's size.
    input::SetScreenSize(options.width, options.height);
    SceneChoice choice = options.choice;
    // Every ad is filled, and the picture's ads stay until it is taken.
    choice.scriptAds = [](AdMediationSettings& ads) {
        ads.fillRate = 1;
        ads.viewer = AdViewer::Player;
    };
    if (!options.ad.empty()) {
        choice.onGameScene = [ad = options.ad](Scene& scene) {
            scene.CreateGameObject("AdShowcase").AddComponent<AdShowcase>().ad = ad;
        };
    }
    LoadChosenScene(engine, choice);
}

int RunScreenshotCommand(const ScreenshotOptions& options, std::FILE* out, std::FILE* err) {
    Engine engine;
    Desktop desktop(engine);
    // The picture is drawn offscreen at its own size; the window only holds the context.
    WindowOptions window = WindowOptions::ContextOnly();
    window.gles = options.gles;
    std::string error;
    if (!desktop.Open(window, &error)) {
        fmt::print(err, "kivo screenshot: cannot draw: {}\n", error);
        return 1;
    }
    if (!options.icon.empty()) {
        return WriteIcon(desktop.renderer(), options, out, err);
    }
    // A picture never touches the player's progress.
    Preferences::OpenInMemory();
    // As in a window: the interface's pictures are held on the GPU only.
    ui::TextureStore::KeepPixelsOnGpuOnly(true);
    CharacterIconCache icons([&desktop] { return CreateCharacterIcons(desktop.renderer()); });
    try {
        LoadScreenshotScene(engine, options);
    } catch (const std::exception& e) {
        fmt::print(err, "kivo screenshot: {}\n", e.what());
        return 1;
    }
    if (!desktop.RenderFramesToPng(options.frames, options.width, options.height, options.out,
                                   &error)) {
        fmt::print(err, "kivo screenshot: {}\n", error);
        return 1;
    }
    fmt::print(out, "{} ({}x{}, frame {}, {})\n", options.out, options.width, options.height,
               options.frames, desktop.renderer().apiName());
    return 0;
}

}  // namespace kivo::app
