/*
 * Renders small scenes through a real OpenGL context and checks the pixels that come out. Most
 * tests build objects in the engine's scene, set the screen size, project world points with the
 * camera and compare the picture's colours there. Render opens a Desktop, runs frames into a PNG
 * and loads it back; the scene capture is read from its texture, and a separate scene is drawn
 * straight to a pixel buffer. Each test is instantiated for both values of Api.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/desktop/Desktop.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/physics/DebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NameTag.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneCapture.h"
#include "platform/ui/Texture.h"
#include "support/CaseName.h"
#include "support/PrivateDisplay.h"

namespace kivo {
namespace {

// An image as tightly packed RGB bytes, three to a pixel, with the top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Pixel at a screen point (from the bottom-left, as cameras give them).
    Color At(const Vector3& screen) const {
        const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
        // Screen y counts up from the bottom and rows count down from the top: in a picture 400
        // high, y = 399 is row 0 and y = 0 is row 399. Points outside are clamped to the border,
        // so a picture without pixels must not be asked.
        const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
};

// Gives back a picture with no bytes in rgb when the file can't be read.
Picture Load(const std::string& path) {
    Picture pic;
    int channels = 0;
    // The last argument asks for three channels whatever the file holds, which the size of the
    // copy below relies on.
    unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 3);
    if (data) {
        // Copied so that the decoder's buffer can be released here and the picture owns its
        // pixels.
        pic.rgb.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 3);
        stbi_image_free(data);
    }
    return pic;
}

// Every case draws through desktop OpenGL 3.3 core and through OpenGL ES 3.0,
// the phone's API; the ES cases are skipped where no ES context can be made.
KIVO_ENUM(Api, DesktopGl, Es)
void PrintTo(Api api, std::ostream* os) {
    *os << EnumName(api);
}

// Holds one engine and one temporary picture file for a test, and opens contexts for the API given
// by the parameter.
class RendererTest : public testing::PrivateDisplayTest, public ::testing::WithParamInterface<Api> {
  protected:
    void SetUp() override {
        // Just the ES cases may be skipped. A desktop context that can't be opened makes the test
        // fail in Render instead. The probe window is gone again before the test body starts.
        if (GetParam() == Api::Es) {
            Window probe;
            std::string error;
            if (!probe.Open(Options(), &error)) {
                GTEST_SKIP() << "no OpenGL ES context: " << error;
            }
        }
    }
    void TearDown() override {
        input::SetScreenSize(input::kDefaultScreenWidth, input::kDefaultScreenHeight);
        // A test that wrote no picture is fine: removing a file that doesn't exist isn't an error.
        std::filesystem::remove(path_);
    }

    static WindowOptions Options() {
        WindowOptions options = WindowOptions::ContextOnly();
        options.gles = GetParam() == Api::Es;
        return options;
    }

    // Opens a new Desktop on each call but keeps the engine, so a second call draws the same scene
    // as it has become. It doesn't touch the input module's screen size; a test that projects
    // points sets that to the same width and height first, or the points would miss the picture's
    // pixels. The file stays until TearDown, so Load(path_) can read the picture again without
    // running another frame.
    Picture Render(int frames, int width, int height) {
        Desktop desktop(engine);
        std::string error;
        EXPECT_TRUE(desktop.Open(Options(), &error)) << error;
        EXPECT_TRUE(desktop.RenderFramesToPng(frames, width, height, path_, &error)) << error;
        return Load(path_);
    }

    // Unlit, so that the material's colour can be looked for in the picture whatever the lighting.
    MeshRenderer& Box(const Vector3& position, const Vector3& scale, const Color& color) {
        GameObject& o = engine.scene().CreateGameObject("Box");
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        Material m = Material::Unlit(color);
        return o.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Box, {1, 1, 1}}, m);
    }

    Engine engine;
    // The process id keeps test processes that run side by side from overwriting each other's
    // picture.
    std::string path_ = (std::filesystem::temp_directory_path() /
                         ("kivo-render-" + std::to_string(getpid()) + ".png"))
                            .string();
};

// Allows each channel to be off by about 20 of 255 steps, enough for small differences between the
// APIs. Alpha isn't compared.
bool Near(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) < 0.08f && std::fabs(a.g - b.g) < 0.08f &&
           std::fabs(a.b - b.b) < 0.08f;
}

// Counts the touches each frame's Update sees.
struct TouchProbe : Component {
    std::vector<int> seen;
    void Update() override { seen.push_back(Input::touchCount()); }
};

TEST_P(RendererTest, TouchesInjectedByCodeReachThePicturesFrames) {
    auto& probe = engine.scene().CreateGameObject("Probe").AddComponent<TouchProbe>();
    // Injected before any Desktop exists, so opening one must not drop it. Nothing lifts the
    // touch, which is why the second frame still sees it.
    input::InjectTouch(3, {10, 10}, TouchPhase::Began);
    Render(2, 32, 32);
    EXPECT_EQ(probe.seen, (std::vector<int>{1, 1}));  // began, then held
    // The injected touch is held outside the engine and would otherwise be seen by the next test.
    input::Reset();
}

TEST_P(RendererTest, DrawsWhereTheCameraProjectsWithWorldRightOnTheRight) {
    // Fog would blend the boxes' colours towards its own and spoil the comparison.
    RenderSettings::Of(engine.scene()).fog = false;
    GameObject& eye = engine.scene().CreateGameObject("Camera");
    Camera& cam = eye.AddComponent<Camera>();
    const Color red = Color::FromHex(0xe03030), blue = Color::FromHex(0x3050e0),
                green = Color::FromHex(0x30c050);
    Box({2, 0, 8}, {1.5f, 1.5f, 1.5f}, red);
    Box({-2, 0, 8}, {1.5f, 1.5f, 1.5f}, blue);
    // Mirrored by its scale: its faces must still face out.
    Box({0, -2.5f, 8}, {-1.5f, 1.5f, 1.5f}, green);

    // Set before projecting, because the projection depends on the screen's shape. The middle
    // column is then 100.
    input::SetScreenSize(200, 400);
    const Vector3 redAt = cam.WorldToScreenPoint({2, 0, 8});
    const Vector3 blueAt = cam.WorldToScreenPoint({-2, 0, 8});
    const Vector3 greenAt = cam.WorldToScreenPoint({0, -2.5f, 8});
    EXPECT_GT(redAt.x, 100);
    EXPECT_LT(blueAt.x, 100);

    const Picture pic = Render(1, 200, 400);
    ASSERT_EQ(pic.width, 200);
    ASSERT_EQ(pic.height, 400);
    EXPECT_TRUE(Near(pic.At(redAt), red));
    EXPECT_TRUE(Near(pic.At(blueAt), blue));
    EXPECT_TRUE(Near(pic.At(greenAt), green));
    // Above the horizon is sky, bluer upwards, not the clear colour.
    const RenderSettings& sky = RenderSettings::Of(engine.scene());
    // The middle of the topmost row, away from the boxes.
    const Color top = pic.At({100, 399, 0});
    EXPECT_FALSE(Near(top, sky.skyHorizon));
    EXPECT_GT(top.b, top.r);
}

// A capture's camera draws its part of the scene into its picture each
// frame, on an empty background, while the frame shows the main camera's view.
TEST_P(RendererTest, ASceneCaptureDrawsItsCamerasViewIntoItsPicture) {
    // Stays at the origin while the box and the capture's camera are 500 units to the side, so
    // orange in the capture can't have come from the main view.
    Camera& main = engine.scene().CreateGameObject("Camera").AddComponent<Camera>();
    main.mainCamera = true;
    const Color orange = Color::FromHex(0xf08020);
    Box({500, 0, 8}, {2, 2, 2}, orange);
    GameObject& eye = engine.scene().CreateGameObject("CaptureCamera");
    eye.transform().SetPosition({500, 0, 0});
    SceneCapture& capture = eye.AddComponent<SceneCapture>();
    // A second camera in the same scene; marking the first one as main keeps this one from being
    // taken for the frame.
    capture.camera = &eye.AddComponent<Camera>();
    capture.width = 64;
    capture.height = 64;
    // The texture store is reached by name and isn't part of the engine, so both API cases run
    // against the same store. Separate names let each begin with an empty texture, as the check
    // below expects.
    capture.textureName = GetParam() == Api::Es ? "test/capture/es" : "test/capture/gl";
    const ui::Sprite picture = capture.Picture();
    // Looks the texture up on every call, since its pixels don't exist until a frame has been
    // drawn. Four bytes to a pixel, 64 pixels to a row.
    const auto pixel = [&](int x, int y) {
        const ui::TextureData& data = *ui::TextureStore::Get(picture.texture);
        const size_t i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
        return Color(data.rgba[i] / 255.0f, data.rgba[i + 1] / 255.0f, data.rgba[i + 2] / 255.0f,
                     data.rgba[i + 3] / 255.0f);
    };
    // Nothing before the first frame (no pixels held for it either).
    EXPECT_TRUE(ui::TextureStore::Get(picture.texture)->rgba.empty());
    EXPECT_EQ(picture.width, 64);
    input::SetScreenSize(64, 64);
    Render(1, 64, 64);
    EXPECT_TRUE(Near(pixel(32, 32), orange));
    // Alpha tells drawn from empty: full on the box, none in the corner where the capture saw
    // nothing.
    EXPECT_EQ(pixel(32, 32).a, 1.0f);
    EXPECT_EQ(pixel(1, 1).a, 0.0f);
}

TEST_P(RendererTest, ParticlesLinesAndNameTagsDrawOverTheScene) {
    RenderSettings::Of(engine.scene()).fog = false;
    Camera& cam = engine.scene().CreateGameObject("Camera").AddComponent<Camera>();
    // One large magenta sprite that stays where it is born.
    GameObject& emitter = engine.scene().CreateGameObject("Sparks");
    emitter.transform().SetPosition({-2, -3, 10});
    ParticleSystem& sparks = emitter.AddComponent<ParticleSystem>();
    sparks.main.playOnAwake = false;
    sparks.main.startSpeed = 0;
    sparks.main.startSize = 2;
    sparks.main.startLifetime = 10;
    sparks.main.startColor = Color::FromHex(0xff00ff);
    sparks.overLifetime = {1, Color::White(), 0, 0};
    sparks.shape.shape = ParticleShape::Point;
    sparks.emission.rateOverTime = 0;
    sparks.Emit(1);
    // A green line across the view; drawn in this frame only.
    Debug::Clear();
    // Crosses the whole view at depth 10, so the middle column is sure to meet it.
    Debug::DrawLine({-20, 2, 10}, {20, 2, 10}, {0, 1, 0, 1});
    // A name tag with an opaque blue pill.
    GameObject& runner = engine.scene().CreateGameObject("Runner");
    runner.transform().SetPosition({2, -3, 10});
    NameTag& tag = runner.AddComponent<NameTag>("Pip");
    tag.offset = {0, 0, 0};
    tag.background = Color::FromHex(0x2040ff);
    // A share of the picture's height: 0.05 of 400 makes a tag 20 pixels high.
    tag.height = 0.05f;

    input::SetScreenSize(200, 400);
    const Vector3 sparkAt = cam.WorldToScreenPoint({-2, -3, 10});
    const Vector3 lineAt = cam.WorldToScreenPoint({0, 2, 10});
    const Vector3 tagAt = cam.WorldToScreenPoint({2, -3, 10});
    // A frame of 1/60 s: the particle stays, the line is drawn at the end of it.
    const Picture pic = Render(1, 200, 400);
    EXPECT_TRUE(Near(pic.At(sparkAt), Color::FromHex(0xff00ff))) << pic.At(sparkAt).g;
    bool green = false;
    // The line is thin and its projected y is cut to a whole row, so the rows just above and below
    // count too. The colour limits are loose because an edge pixel may be mixed with the sky
    // behind it.
    for (int dy = -1; dy <= 1; ++dy) {
        const Color c = pic.At(lineAt + Vector3(0, static_cast<float>(dy), 0));
        green = green || (c.g > 0.6f && c.r < 0.5f && c.b < 0.6f);
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(Debug::lines().empty());  // one-frame lines expire after drawing
    // The pill stands on the anchor: blue beside the text, sky below.
    const float tagPixels = 0.05f * 400;
    // With 20 pixels to the tag this is 23 to the left of the anchor and about 14 above it, on the
    // pill but clear of the letters. Three pixels under the anchor there must be no pill any more.
    const Color pillEdge = pic.At(tagAt + Vector3(-1.15f * tagPixels, 0.72f * tagPixels, 0));
    EXPECT_TRUE(Near(pillEdge, tag.background)) << pillEdge.r << " " << pillEdge.g;
    EXPECT_FALSE(Near(pic.At(tagAt - Vector3(0, 3, 0)), tag.background));
}

TEST_P(RendererTest, ShadowsDarkenTheGroundUnderAnObject) {
    GameObject& eye = engine.scene().CreateGameObject("Camera");
    eye.transform().SetPosition({0, 8, -6});
    // From (0, 8, -6) a view 45 degrees down meets the ground at (0, 0, 2), so both points
    // compared below lie left and right of the picture's middle at equal depth.
    eye.transform().SetEulerAngles({45, 0, 0});
    Camera& cam = eye.AddComponent<Camera>();
    GameObject& sun = engine.scene().CreateGameObject("Sun");
    sun.transform().SetEulerAngles({90, 0, 0});  // straight down
    sun.AddComponent<Light>();
    GameObject& ground = engine.scene().CreateGameObject("Ground");
    ground.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Plane, {40, 0, 40}},
                                      Material::Lit(Color::White()));
    GameObject& roof = engine.scene().CreateGameObject("Roof");
    // With the sun straight above, the 2 by 2 roof shades x from -3 to -1 and z from 1 to 3. The
    // camera looks in under it from the front, so the shaded ground at (-2, 0, 2) isn't hidden by
    // the roof itself.
    roof.transform().SetPosition({-2, 3, 2});
    roof.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Box, {2, 0.2f, 2}},
                                    Material::Lit(Color::White()));

    input::SetScreenSize(200, 400);
    const Color shaded = Render(1, 200, 400).At(cam.WorldToScreenPoint({-2, 0, 2}));
    // Read from the picture that Render has just left on disk, so both colours come from the same
    // frame.
    const Color lit = Load(path_).At(cam.WorldToScreenPoint({2, 0, 2}));
    EXPECT_LT(shaded.r, lit.r - 0.1f);
    EXPECT_GT(shaded.r, 0.2f);  // soft, not black
}

// A caster behind the camera, out of the picture, still shadows the ground
// in view along the light.
TEST_P(RendererTest, ACasterOutOfViewShadowsTheGroundInView) {
    GameObject& eye = engine.scene().CreateGameObject("Camera");
    eye.transform().SetPosition({0, 8, -6});
    eye.transform().SetEulerAngles({45, 0, 0});
    Camera& cam = eye.AddComponent<Camera>();
    GameObject& sun = engine.scene().CreateGameObject("Sun");
    sun.transform().SetEulerAngles({45, 0, 0});  // down and ahead, as the camera looks
    sun.AddComponent<Light>();
    GameObject& ground = engine.scene().CreateGameObject("Ground");
    ground.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Plane, {60, 0, 60}},
                                      Material::Lit(Color::White()));
    GameObject& roof = engine.scene().CreateGameObject("Roof");
    // Light going down and ahead at 45 degrees moves as far in z as it falls: from height 9 and z
    // = -8 it lands at z = 1, where the shadow is looked for.
    roof.transform().SetPosition({0, 9, -8});
    roof.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Box, {2, 0.2f, 2}},
                                    Material::Lit(Color::White()));
    // A negative screen z means behind the camera. The depth doesn't depend on the screen size,
    // which is set just below.
    ASSERT_LT(cam.WorldToScreenPoint(roof.transform().position()).z, 0);  // behind the camera

    input::SetScreenSize(200, 400);
    const Vector3 shadow = cam.WorldToScreenPoint({0, 0, 1});
    ASSERT_GT(shadow.y, 0);
    const Color shaded = Render(1, 200, 400).At(shadow);
    // Four units to the side is well outside the shadow of a roof that reaches one unit each way.
    const Color lit = Load(path_).At(cam.WorldToScreenPoint({4, 0, 1}));
    EXPECT_LT(shaded.r, lit.r - 0.1f);
}

// Pieces marked to give way are left out within the camera's distance, far
// ones and unmarked ones (the racers) are drawn whole.
TEST_P(RendererTest, MarkedPiecesNearTheCameraAreLeftOut) {
    RenderSettings::Of(engine.scene()).fog = false;
    GameObject& eye = engine.scene().CreateGameObject("Camera");
    Camera& cam = eye.AddComponent<Camera>();
    // Two boxes stand about 3 units away and one 12. Of the near ones just the red is marked, so
    // distance and mark are tested apart.
    cam.hideNearDistance = 5;
    const Color red = Color::FromHex(0xe03030), blue = Color::FromHex(0x3050e0),
                green = Color::FromHex(0x30c050);
    Box({-1.2f, 0, 3}, {1, 1, 1}, red).hideNearCamera = true;
    Box({1.2f, 0, 3}, {1, 1, 1}, blue);
    Box({0, -3, 12}, {2, 2, 2}, green).hideNearCamera = true;

    input::SetScreenSize(200, 400);
    const Picture pic = Render(1, 200, 400);
    EXPECT_FALSE(Near(pic.At(cam.WorldToScreenPoint({-1.2f, 0, 3})), red));
    EXPECT_TRUE(Near(pic.At(cam.WorldToScreenPoint({1.2f, 0, 3})), blue));
    EXPECT_TRUE(Near(pic.At(cam.WorldToScreenPoint({0, -3, 12})), green));

    // Zero switches the hiding off, and the same marked box has to appear in a new frame.
    cam.hideNearDistance = 0;
    EXPECT_TRUE(Near(Render(1, 200, 400).At(cam.WorldToScreenPoint({-1.2f, 0, 3})), red));
}

// A look's fixed parts draw as the same meshes on child objects at the same
// poses would, to the pixel: turned and placed under a turned parent, lit and
// shadowed, one casting no shadow and one giving way to the camera.
TEST_P(RendererTest, FixedPartsDrawAsChildObjectsAtTheirPosesWould) {
    RenderSettings::Of(engine.scene()).fog = false;
    GameObject& eye = engine.scene().CreateGameObject("Camera");
    eye.transform().SetPosition({0, 8, -6});
    eye.transform().SetEulerAngles({45, 0, 0});
    Camera& cam = eye.AddComponent<Camera>();
    // The box named Near ends up about 3.7 units from the camera once its holder's pose is
    // applied, just inside this distance.
    cam.hideNearDistance = 4;
    GameObject& sun = engine.scene().CreateGameObject("Sun");
    sun.transform().SetEulerAngles({60, 20, 0});
    sun.AddComponent<Light>();
    GameObject& ground = engine.scene().CreateGameObject("Ground");
    ground.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Plane, {40, 0, 40}},
                                      Material::Lit(Color::White()));
    struct Case {
        const char* name;
        MeshDesc shape;
        Color color;
        Vector3 position, euler;
        bool castShadows, hideNearCamera;
    };
    // Each row is built twice, as a child object and as a fixed part, so the two looks can differ
    // only in how they are drawn. Names must be unique, since both are looked up by name
    // afterwards.
    const Case cases[] = {
        {"Slab",
         {MeshShape::RoundedBox, {3, 0.4f, 2}, 0.1f},
         Color::FromHex(0xe03030),
         {-2, 1.5f, 3},
         {0, 30, 0},
         true,
         false},
        {"Post",
         {MeshShape::Cylinder, {0.5f, 2, 0.5f}, 0.1f},
         Color::FromHex(0x3050e0),
         {2, 1, 2},
         {20, 0, 10},
         false,
         false},
        {"Near",
         {MeshShape::Box, {1, 1, 1}},
         Color::FromHex(0x30c050),
         {0, 6.5f, -4},
         {},
         true,
         true},
    };
    // Gives both looks the same position and turn, without which their pixels couldn't match.
    auto holder = [&](const char* name) -> GameObject& {
        GameObject& o = engine.scene().CreateGameObject(name);
        o.transform().SetPosition({0.5f, 0.2f, 1});
        o.transform().SetEulerAngles({0, -15, 0});
        return o;
    };
    GameObject& objects = holder("Objects");
    for (const Case& c : cases) {
        GameObject& part = objects.CreateChild(c.name);
        part.transform().SetLocalPosition(c.position);
        part.transform().SetLocalEulerAngles(c.euler);
        auto& r = part.AddComponent<MeshRenderer>(c.shape, Material::Lit(c.color));
        r.castShadows = c.castShadows;
        r.hideNearCamera = c.hideNearCamera;
    }
    GameObject& fixed = holder("Parts");
    auto& parts = fixed.AddComponent<MeshParts>();
    for (const Case& c : cases) {
        // Shadow and hiding flags aren't arguments of Add; they are set on the part it returns,
        // before the next one is added.
        MeshParts::Part& part =
            parts.Add(c.name, meshes::Shared(c.shape), Material::Lit(c.color), c.position, c.euler);
        part.castShadows = c.castShadows;
        part.hideNearCamera = c.hideNearCamera;
    }
    for (const Case& c : cases) {
        const MeshParts::Part* part = parts.Find(c.name);
        ASSERT_NE(part, nullptr) << c.name;
        // Compares the world bounds first. A wrong pose then shows up under the part's name
        // instead of just as two pictures that differ.
        const Bounds a = parts.bounds(*part);
        const Bounds b =
            objects.transform().Find(c.name)->gameObject().GetComponent<MeshRenderer>()->bounds();
        EXPECT_LT(glm::distance(a.center, b.center), 1e-5f) << c.name;
        EXPECT_LT(glm::distance(a.size(), b.size()), 1e-5f) << c.name;
    }

    input::SetScreenSize(200, 400);
    // One look is active at a time, so each picture shows a single copy. Nothing in the scene
    // moves, so the frame that passes between the two pictures changes nothing else.
    fixed.SetActive(false);
    const Picture byObjects = Render(1, 200, 400);
    objects.SetActive(false);
    fixed.SetActive(true);
    const Picture byParts = Render(1, 200, 400);
    // Two pictures that both failed to load would be equal, so an empty one has to be ruled out
    // first.
    ASSERT_FALSE(byParts.rgb.empty());
    EXPECT_TRUE(byParts.rgb == byObjects.rgb);
    const Vector3 slab = cam.WorldToScreenPoint(parts.bounds(parts.parts[0]).center);
    // Equal pictures could also both lack the parts, so two spots are checked. The slab's red is
    // more than four times its green, while white ground would have them about equal.
    EXPECT_GT(byParts.At(slab).r, 2 * byParts.At(slab).g) << "the slab is drawn";
    const Vector3 near = cam.WorldToScreenPoint(parts.bounds(parts.parts[2]).center);
    // The box's green is four times its red, so a value under 1.5 times shows that something else
    // is seen there.
    EXPECT_LT(byParts.At(near).g, 1.5f * byParts.At(near).r) << "the near box gives way";
}

TEST_P(RendererTest, ASceneOfItsOwnRendersToPixelsOnAnEmptyBackground) {
    // Opened here rather than through Render, because the test needs the renderer itself and no
    // engine frames.
    Desktop desktop(engine);
    std::string error;
    ASSERT_TRUE(desktop.Open(Options(), &error)) << error;
    // The running scene has its own camera; the picture is of the other scene.
    engine.scene().CreateGameObject("Camera").AddComponent<Camera>().mainCamera = true;
    // A scene outside the engine. It and its camera are handed to the renderer, so the main camera
    // marked above must have no say in the result.
    Scene stage("Stage");
    Camera& cam = stage.CreateGameObject("Camera").AddComponent<Camera>();
    GameObject& box = stage.CreateGameObject("Box");
    box.transform().SetPosition({0, 0, 5});
    const Color red = Color::FromHex(0xe03030);
    box.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Box, {1, 1, 1}}, Material::Unlit(red));

    std::vector<uint8_t> rgba;
    // The picture's size goes in as arguments, so the input module's screen size isn't set here.
    ASSERT_TRUE(desktop.renderer().RenderSceneToPixels(stage, cam, 40, 30, rgba, &error)) << error;
    ASSERT_EQ(rgba.size(), 40u * 30u * 4u);
    // Points at the four bytes of a pixel. The checked size of 40 * 30 * 4 = 4800 bytes keeps the
    // last corner, (39, 29), in range.
    auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 40 + x) * 4]; };
    const uint8_t* middle = at(20, 15);
    EXPECT_TRUE(Near({middle[0] / 255.0f, middle[1] / 255.0f, middle[2] / 255.0f}, red));
    EXPECT_EQ(middle[3], 255);
    // The box covers just the middle, so the corners must keep alpha 0, with no sky painted behind
    // it.
    for (const uint8_t* corner : {at(0, 0), at(39, 0), at(0, 29), at(39, 29)}) {
        EXPECT_EQ(corner[3], 0);
    }
}

// Runs every test above once for each API, with the case name taken from the enum value.
INSTANTIATE_TEST_SUITE_P(BothApis, RendererTest, ::testing::Values(Api::DesktopGl, Api::Es),
                         testing::EnumCaseName());

}  // namespace
}  // namespace kivo
