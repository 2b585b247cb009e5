/*
 * Renders character skins to square RGBA pictures and registers each with a one-colour silhouette.
 * CreateAll builds one Stage and passes the types through DrawOn in turn, while Draw sets up a
 * stage for a single picture. DrawOn frames the camera to the skin's size, instantiates the skin,
 * renders it and removes it again. An empty pixel vector means failure throughout. Register is
 * separate from drawing, so pixels from elsewhere can be registered the same way.
 */
#include "store/CharacterIcons.h"

#include <algorithm>
#include <cmath>

#include "characters/SkinCatalogue.h"
#include "platform/base/Enum.h"
#include "platform/base/Log.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Texture.h"
#include "store/StoreController.h"

namespace kivo {

namespace {

constexpr float kFieldOfView = 30;
// Degrees round from straight in front, and down from level.
constexpr float kYaw = 32;
constexpr float kPitch = 12;

// The stage that every skin takes its turn on: a camera and soft lights.
struct Stage {
    Scene scene{"CharacterIcons"};
    // Points to a component in scene; the constructor sets it, so Frame and DrawOn can use it
    // without a null check.
    Camera* camera = nullptr;

    Stage() {
        RenderSettings& look = RenderSettings::Of(scene);
        look.fog = false;
        look.ambientSky = Color::FromHex(0xfff4fa);
        look.ambientEquator = Color::FromHex(0xf4e6ee);
        look.ambientGround = Color::FromHex(0xd8ccd4);
        look.ambientIntensity = 0.7f;
        GameObject& sun = scene.CreateGameObject("Key light");
        // From above, over the viewer's left shoulder.
        sun.transform().SetEulerAngles({40, 160, 0});
        Light& light = sun.AddComponent<Light>();
        light.intensity = 0.6f;
        light.shadows = false;
        camera = &scene.CreateGameObject("Icon camera").AddComponent<Camera>();
        camera->fieldOfView = kFieldOfView;
    }

    // Frames a skin `height` tall and about `width` wide standing on the origin.
    void Frame(float height, float width) {
        // A factor of 0.5 would just fit the larger dimension; 0.6 leaves a margin. With height 2
        // and width 1, extent is 1.2 and distance is 1.2 / tan(15°), about 4.48.
        const float extent = std::max(height, width) * 0.6f;
        const float distance = extent / std::tan(kFieldOfView * 0.5f * 3.14159265f / 180);
        const float yaw = kYaw * 3.14159265f / 180, pitch = kPitch * 3.14159265f / 180;
        const Vector3 centre{0, height * 0.5f, 0};
        // The vector has length 1, so the eye stays exactly distance from the centre. For 32 and
        // 12 degrees it is about (0.52, 0.21, 0.83): to one side, slightly above and on the
        // positive z side.
        const Vector3 eye =
            centre + distance * Vector3(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                        std::cos(yaw) * std::cos(pitch));
        camera->transform().SetPosition(eye);
        camera->transform().LookAt(centre);
    }
};

std::vector<uint8_t> DrawOn(Stage& stage, Renderer& renderer, const SkinCatalogue& catalogue,
                            CharacterType type) {
    const SkinDesign* design = catalogue.Find(type);
    const ObjectTemplate* skinTemplate = catalogue.Template(type);
    // Both are needed: the design gives the measurements for framing, the template the object to
    // render.
    if (!design || !skinTemplate) {
        Log::Warning("No skin to draw the icon of {}", EnumName(type));
        return {};
    }
    const SkinLimbsDesign& limbs = design->limbs;
    // An estimate, doubled from the middle outwards, that counts 0.6 of the arm's length. Shoulder
    // 0.3, arm 0.5 and hand 0.1 give 2 * (0.3 + 0.3 + 0.1) = 1.4.
    const float width = 2 * (limbs.shoulder.x + limbs.armLength * 0.6f + limbs.handSize);
    stage.Frame(design->Height(), width);
    GameObject& skin = stage.scene.Instantiate(*skinTemplate, {0, 0, 0}, math::Identity());
    std::vector<uint8_t> rgba;
    std::string error;
    if (!renderer.RenderSceneToPixels(stage.scene, *stage.camera, CharacterIcons::kSize,
                                      CharacterIcons::kSize, rgba, &error)) {
        Log::Error("Cannot draw the icon of {}: {}", EnumName(type), error);
        // Callers recognise a failed drawing by the empty vector, so no partial pixels may remain.
        rgba.clear();
    }
    // Runs after a failed rendering too. CreateAll reuses the stage, and a skin left standing
    // would appear in the next type's picture.
    stage.scene.Destroy(&skin);
    stage.scene.ProcessDestroys();
    return rgba;
}

// Registers `rgba` under `name`, or gives a texture already there the new pixels.
ui::Sprite RegisterTexture(const std::string& name, std::vector<uint8_t> rgba) {
    constexpr int kSize = CharacterIcons::kSize;
    // Drawing an icon again takes this path, which keeps the existing handle in use instead of
    // creating a second texture under the name.
    if (const ui::TextureHandle drawn = ui::TextureStore::Find(name)) {
        ui::TextureStore::Update(drawn, kSize, kSize, std::move(rgba));
        return ui::Sprite::Find(name);
    }
    return ui::Sprite::Create(name, kSize, kSize, std::move(rgba));
}

// The picture's shape in one colour, its edges kept soft.
std::vector<uint8_t> Silhouette(std::vector<uint8_t> rgba) {
    constexpr uint8_t kShade[3] = {0x6b, 0x5d, 0x86};  // a dusky violet
    // The fourth byte of each pixel, its alpha, is left as it was, which preserves the outline and
    // its soft edges. Empty input passes through unchanged.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        rgba[i] = kShade[0];
        rgba[i + 1] = kShade[1];
        rgba[i + 2] = kShade[2];
    }
    return rgba;
}

}  // namespace

ui::Sprite CharacterIcons::Register(const std::string& iconName, std::vector<uint8_t> rgba) {
    // The silhouette has to come first: it works on a copy of rgba, which the next line moves
    // away.
    RegisterTexture(SilhouetteName(iconName), Silhouette(rgba));
    return RegisterTexture(iconName, std::move(rgba));
}

// CharacterIconCache builds its list of textures to unload with this function too, so both sides
// agree on the name.
std::string CharacterIcons::SilhouetteName(const std::string& iconName) {
    return iconName + "/silhouette";
}

std::vector<uint8_t> CharacterIcons::Draw(Renderer& renderer, const SkinCatalogue& catalogue,
                                          CharacterType type) {
    Stage stage;
    return DrawOn(stage, renderer, catalogue, type);
}

std::vector<ui::Sprite> CharacterIcons::CreateAll(Renderer& renderer, const StoreController& store,
                                                  const SkinCatalogue& catalogue) {
    std::vector<ui::Sprite> sprites;
    Stage stage;
    for (CharacterType type : StoreController::GetCharacterTypes()) {
        const std::string name = store.GetIconForCharacterType(type);
        if (name.empty()) {
            Log::Warning("The store has no icon name for {}", EnumName(type));
            continue;
        }
        std::vector<uint8_t> rgba = DrawOn(stage, renderer, catalogue, type);
        // A skin that cannot be drawn is left out, so the result can be shorter than the list of
        // types.
        if (rgba.empty()) {
            continue;
        }
        sprites.push_back(Register(name, std::move(rgba)));
    }
    return sprites;
}

}  // namespace kivo
