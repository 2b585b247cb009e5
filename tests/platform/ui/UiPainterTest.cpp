/*
 * Checks drawing at two levels. Most tests call BuildDrawList, which turns the scene into an
 * ordered list of quads, and inspect positions, texture coordinates, colours and clips without a
 * GPU. The last two paint through PaintCanvases into a hidden OpenGL window and read pixels back;
 * PainterContext owns that window and its context, and those tests are skipped when it cannot be
 * made. The order of the quads is the order of drawing, so list indices also check what lies on
 * top.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"

namespace kivo::ui {
namespace {

using UiPainterTest = test::UiTest;

// Keeps the list's order, so indices into the result still follow the drawing order of that one
// component.
std::vector<DrawQuad> From(const DrawList& list, const Component* source) {
    std::vector<DrawQuad> out;
    for (const auto& q : list) {
        if (q.source == source) {
            out.push_back(q);
        }
    }
    return out;
}

TEST_F(UiPainterTest, SlicedImagesKeepTheirCornersAtAnySize) {
    Image& panel = ImageAt(*canvasObject, "panel", {0, 0}, {400, 100});
    panel.sprite = shapes::RoundedRect(20);
    panel.type = Image::Type::Sliced;
    DrawList list = From(BuildDrawList(scene, 1000, 2000), &panel);
    // Three columns by three rows, starting at the bottom left, so index 0 is that corner and
    // index 4 the middle.
    ASSERT_EQ(list.size(), 9u);
    // Bottom-left corner: the border's size, the sprite's corner pixels.
    EXPECT_EQ(list[0].min, Vector2(0, 0));
    EXPECT_EQ(list[0].max, Vector2(20, 20));
    // Texture v runs downwards, so the bottom edge of the sprite is at v = 1.
    EXPECT_FLOAT_EQ(list[0].uvMin.y, 1);
    // The sprite is 42 pixels wide: two corners of 20 and 2 between them.
    EXPECT_FLOAT_EQ(list[0].uvMax.x, 20.0f / 42);
    // The middle stretches over the rest.
    EXPECT_EQ(list[4].min, Vector2(20, 20));
    EXPECT_EQ(list[4].max, Vector2(380, 80));
    // A rectangle smaller than two borders shares it between the corners.
    panel.rectTransform().sizeDelta = {30, 100};
    // Half the multiplier doubles the borders from 20 to 40. Two of them do not fit in a width of
    // 30, so each side gets 15 and the middle column vanishes, leaving 2 × 3 quads; the height of
    // 100 still has room for 40 + 20 + 40.
    panel.pixelsPerUnitMultiplier = 0.5f;
    list = From(BuildDrawList(scene, 1000, 2000), &panel);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].max, Vector2(15, 40));
}

TEST_F(UiPainterTest, ImagesDrawTheirRectangleTintedByStateAndGroups) {
    Image& plain = ImageAt(*canvasObject, "plain", {10, 20}, {100, 50});
    plain.color = Color(1, 0, 0, 0.8f);
    Sprite icon = Sprite::Solid("icon", 8, 4, 0, 255, 0);
    Image& pic = ImageAt(*canvasObject, "pic", {0, 0}, {40, 40});
    pic.sprite = icon;
    pic.SetStateTint(Color(0.5f, 0.5f, 0.5f, 1));
    pic.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;

    DrawList list = BuildDrawList(scene, 1000, 2000);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].source, &plain);
    EXPECT_EQ(list[0].min, Vector2(10, 20));
    EXPECT_EQ(list[0].max, Vector2(110, 70));
    // An image without a sprite is a plain coloured quad with no texture.
    EXPECT_FALSE(list[0].texture);
    EXPECT_EQ(list[0].color, Color(1, 0, 0, 0.8f));
    EXPECT_EQ(list[1].texture, icon.texture);
    // The image's colour, the state tint and the group's alpha multiply: the tint gives the 0.5 in
    // the colour channels, the group the 0.5 in alpha.
    EXPECT_EQ(list[1].color, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // The v values are swapped, 1 at the bottom and 0 at the top, so that the picture stands
    // upright.
    EXPECT_EQ(list[1].uvMin, Vector2(0, 1));
    EXPECT_EQ(list[1].uvMax, Vector2(1, 0));

    // Hidden, disabled and fully transparent graphics draw nothing.
    pic.gameObject().SetActive(false);
    plain.SetAlpha(0);
    EXPECT_TRUE(BuildDrawList(scene, 1000, 2000).empty());

    // A different frame size scales the layout.
    plain.SetAlpha(1);
    // The size passed in decides the result, not the 1000 × 2000 set in the fixture: every
    // coordinate is halved, so (10, 20) becomes (5, 10).
    DrawList half = BuildDrawList(scene, 500, 1000);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].min, Vector2(5, 10));
    EXPECT_EQ(half[0].max, Vector2(55, 35));
}

TEST_F(UiPainterTest, FilledImagesAndSpriteRegions) {
    Sprite sheet = Sprite::Solid("sheet", 100, 50, 9, 9, 9);
    Image& bar = ImageAt(*canvasObject, "bar", {0, 0}, {200, 10});
    // The region covers u 0.5 to 1 of the 100-pixel sheet, and the fill below must cut within that
    // range.
    bar.sprite = Sprite::FromRegion("right half", sheet.texture, 50, 0, 50, 50);
    bar.type = Image::Type::Filled;
    bar.fillAmount = 0.25f;
    DrawList list = BuildDrawList(scene, 1000, 2000);
    ASSERT_EQ(list.size(), 1u);
    // A quarter of the 200 width is 50, and a quarter of the region's u span of 0.5 is 0.125,
    // which ends at 0.625. The picture is cut off, not squeezed.
    EXPECT_EQ(list[0].max, Vector2(50, 10));
    EXPECT_FLOAT_EQ(list[0].uvMin.x, 0.5f);
    EXPECT_FLOAT_EQ(list[0].uvMax.x, 0.625f);
    bar.fillOrigin = Image::FillOrigin::End;
    list = BuildDrawList(scene, 1000, 2000);
    // Filled from the end, the same quarter covers x 150 to 200 and u 0.875 to 1.
    EXPECT_EQ(list[0].min, Vector2(150, 0));
    EXPECT_FLOAT_EQ(list[0].uvMin.x, 0.875f);
    // An empty bar gives no quad at all, not one of zero width.
    bar.fillAmount = 0;
    EXPECT_TRUE(BuildDrawList(scene, 1000, 2000).empty());
    // The region would end at 60 + 50 = 110, past the sheet's width of 100.
    EXPECT_THROW(Sprite::FromRegion("outside", sheet.texture, 60, 0, 50, 50),
                 std::invalid_argument);
}

TEST_F(UiPainterTest, TextIsLaidOutInsideItsRectangleByAlignment) {
    GameObject& box = Element(*canvasObject, "label", {100, 100}, {400, 100});
    Text& text = box.AddComponent<Text>();
    text.text = "Play";
    text.fontSize = 40;
    text.alignment = TextAnchor::MiddleCenter;
    auto quads = From(BuildDrawList(scene, 1000, 2000), &text);
    // One quad for each letter of "Play".
    ASSERT_EQ(quads.size(), 4u);
    float left = quads.front().min.x;
    float right = quads.back().max.x;
    float width = text.font().MeasureWidth("Play", 40);
    // The box spans x 100 to 500, so its centre is at 300. The tolerances leave room for letter
    // shapes that do not fill their measured width exactly.
    EXPECT_NEAR((left + right) / 2, 300, 4);
    EXPECT_NEAR(right - left, width, 6);
    for (const auto& q : quads) {
        EXPECT_GT(q.min.y, 100);
        EXPECT_LT(q.max.y, 200);
        // Letters come from the atlas made for this font size.
        EXPECT_EQ(q.texture, text.font().Atlas(40).texture);
    }
    text.alignment = TextAnchor::LowerRight;
    quads = From(BuildDrawList(scene, 1000, 2000), &text);
    EXPECT_NEAR(quads.back().max.x, 500, 4);

    // Wrapping makes two lines; best fit shrinks a long text into the box.
    text.text = "Characters are openned by level!";
    text.alignment = TextAnchor::UpperLeft;
    // The lines can be asked for directly, without building a draw list.
    EXPECT_EQ(text.Lines().size(), 2u);
    text.bestFit = true;
    text.minFontSize = 10;
    // With wrapping off the whole text has to fit on one line of 400, so best fit must go below
    // 40.
    text.wrap = false;
    EXPECT_LT(text.FittedFontSize(), 40);
    EXPECT_LE(text.font().MeasureWidth(text.text, text.FittedFontSize()), 400);
}

TEST_F(UiPainterTest, MasksClipAndCanvasesDrawInSortOrder) {
    auto& overlayObject = scene.CreateGameObject("Overlay");
    overlayObject.AddComponent<Canvas>().sortingOrder = 10;
    Image& top = ImageAt(overlayObject, "top", {0, 0}, {10, 10});
    GameObject& viewport = Element(*canvasObject, "viewport", {0, 0}, {100, 100});
    viewport.AddComponent<RectMask>();
    Image& inner = ImageAt(viewport, "inner", {50, 50}, {100, 100});
    DrawList list = BuildDrawList(scene, 1000, 2000);
    // The viewport has a mask but no graphic, so only the two images give quads.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].source, &inner);
    EXPECT_TRUE(list[0].clipped);
    // The quad carries the mask's whole rectangle as its clip; the image itself, from 50 to 150,
    // is not trimmed in the list.
    EXPECT_EQ(list[0].clip, (Rect{0, 0, 100, 100}));
    EXPECT_EQ(list[1].source, &top);
}

// Draws the same texture twice, blended and then unblended, so that both settings reach the draw
// list from one component.
struct Backdrop : Component, IOnGui {
    TextureHandle texture;
    void OnGUI() override {
        Gui::DrawTexture(Rect{0, 0, 1000, 2000}, texture);
        Gui::DrawTexture(Rect{0, 0, 1000, 2000}, texture, false);
    }
};

TEST_F(UiPainterTest, ImmediatePassDrawsUnderTheCanvases) {
    ImageAt(*canvasObject, "image", {0, 0}, {10, 10});
    auto& backdrop = scene.CreateGameObject("Background").AddComponent<Backdrop>();
    backdrop.texture = Sprite::Solid("sky", 2, 2, 100, 150, 255).texture;
    DrawList list = BuildDrawList(scene, 1000, 2000);
    // Two quads from the backdrop come first, then the canvas image, although the backdrop object
    // was created last.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].source, &backdrop);
    EXPECT_TRUE(list[0].blend);
    EXPECT_FALSE(list[1].blend);
    EXPECT_EQ(list[1].max, Vector2(1000, 2000));
    // A disabled component gets no OnGUI call, so only the image is left.
    backdrop.SetEnabled(false);
    EXPECT_EQ(BuildDrawList(scene, 1000, 2000).size(), 1u);
    // The pass must be closed again once the list is built.
    EXPECT_FALSE(Gui::inPass());
}

// Paints into a real GL context (offscreen when there is no display).
// A hidden window with a GL 3.3 context for the painter, or the reason there is none.
struct PainterContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool video = false;
    // Empty when the context is usable. Tests have to check it before their first GL call.
    std::string skip;

    PainterContext() {
#ifdef __SANITIZE_ADDRESS__
        // Mesa's offscreen driver leaks a little when SDL unloads it, which fails
        // the leak check; the plain build runs these tests.
        skip = "GL driver under the address sanitizer";
        return;
#endif
        // Offscreen drawing is chosen only if there is no display and the environment names no
        // driver.
        bool setDriver = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
                         !std::getenv("SDL_VIDEODRIVER");
        if (setDriver) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (setDriver) {
            // The variable is needed only during the init call; removing it keeps later code and
            // child processes from inheriting the choice.
            unsetenv("SDL_VIDEODRIVER");
        }
        if (init != 0) {
            skip = std::string("no video: ") + SDL_GetError();
            return;
        }
        // Set only after a successful init, so the destructor's quit call is paired with it.
        video = true;
        // SDL reads these attributes when it creates the window and context, so they have to be
        // set first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("ui test", 0, 0, 100, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // A missing window leads to a null context too, so the one check below covers both
        // failures.
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) {
            skip = std::string("no GL context: ") + SDL_GetError();
        }
    }
    // Tears down in reverse order: the painter's GL objects need a living context, and the context
    // its window. Each step has its own check because the constructor can stop at any point.
    ~PainterContext() {
        if (context) {
            ReleasePainterResources();
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (video) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    // Reads from the frame just drawn, with y counted from the bottom as in the canvas. Alpha is
    // left out of the result.
    static std::vector<int> Pixel(int x, int y) {
        uint8_t p[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return std::vector<int>{p[0], p[1], p[2]};
    }
};

TEST_F(UiPainterTest, PaintsPixelsWithOpenGl) {
    PainterContext gl;
    if (!gl.skip.empty()) {
        GTEST_SKIP() << gl.skip;
    }
    // Matches the window's size, so one canvas unit is one pixel.
    input::SetScreenSize(100, 200);
    Image& red = ImageAt(*canvasObject, "red", {0, 0}, {50, 200});
    red.color = Color::Red();
    Image& half = ImageAt(*canvasObject, "half", {50, 100}, {50, 100});
    half.sprite = Sprite::Solid("blue", 4, 4, 0, 0, 255);
    half.color = Color(1, 1, 1, 0.5f);

    // Green appears in neither image, so it shows both where nothing was painted and how much of
    // the background comes through the blend.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    PaintCanvases(scene, 100, 200);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));                     // state restored
    EXPECT_EQ(gl.Pixel(10, 10), (std::vector<int>{255, 0, 0}));  // red image, bottom-left
    EXPECT_EQ(gl.Pixel(90, 10), (std::vector<int>{0, 255, 0}));  // clear colour
    // The point lies in the upper right, inside the half-transparent image: half of 255 blue and
    // half of 255 green, each about 128.
    std::vector<int> mixed = gl.Pixel(90, 190);                  // half blue over green
    EXPECT_NEAR(mixed[1], 128, 2);
    EXPECT_NEAR(mixed[2], 128, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UiPainterTest, PixelsKeptOnTheGpuOnlyStillDrawAndFollowUpdatesAndUnloads) {
    PainterContext gl;
    if (!gl.skip.empty()) {
        GTEST_SKIP() << gl.skip;
    }
    TextureStore::KeepPixelsOnGpuOnly(true);
    // The setting is global, so a destructor resets it even when a failed ASSERT leaves the test
    // early.
    struct Restore {
        ~Restore() { TextureStore::KeepPixelsOnGpuOnly(false); }
    } restore;
    input::SetScreenSize(100, 200);
    Image& image = ImageAt(*canvasObject, "image", {0, 0}, {100, 200});
    image.sprite = Sprite::Solid("gpu only", 4, 4, 0, 0, 255);
    const TextureHandle texture = image.sprite.texture;
    // Clearing to green before each paint means that a pixel left over from the last one cannot
    // pass for a new one.
    auto paint = [&] {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        PaintCanvases(scene, 100, 200);
        return gl.Pixel(50, 100);
    };

    // The first paint uploads the pixels, after which the copy in main memory is dropped, as the
    // checks below show.
    EXPECT_EQ(paint(), (std::vector<int>{0, 0, 255}));
    const TextureData* data = TextureStore::Get(texture);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->gpuOnly);
    EXPECT_TRUE(data->rgba.empty());  // held once, on the GPU
    EXPECT_EQ(data->width, 4);        // the size stays for the sprites
    // With no pixels left in main memory, this paint can only come from the GPU copy.
    EXPECT_EQ(paint(), (std::vector<int>{0, 0, 255}));

    // White pixels, 2 × 2 × 4 = 16 bytes. They stay in main memory until the next paint uploads
    // them and drops them again.
    TextureStore::Update(texture, 2, 2, std::vector<uint8_t>(16, 255));
    EXPECT_FALSE(TextureStore::Get(texture)->gpuOnly);
    EXPECT_EQ(paint(), (std::vector<int>{255, 255, 255}));
    EXPECT_TRUE(TextureStore::Get(texture)->rgba.empty());

    // The count follows the updated 2 × 2 size, not the first 4 × 4 one.
    EXPECT_EQ(TextureStore::Unload(texture), 16u);      // the GPU copy's bytes
    EXPECT_EQ(paint(), (std::vector<int>{0, 255, 0}));  // nothing drawn until new pixels
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace kivo::ui
