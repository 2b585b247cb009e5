/*
 * Checks how anchors, pivot, offsets and canvas scale turn into rectangles, first as pure
 * arithmetic and then on real objects. The two table tests call the static functions
 * RectTransform::Layout and CanvasScaler::ScaleWithScreenSize with plain numbers and need no
 * scene. The fixture tests then follow a placement from the canvas down through its children.
 * Anchored positions and sizes are in canvas units, screen rectangles in pixels, and the canvas
 * scale is the factor between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace kivo::ui {
namespace {

// The expected corner is the bottom-left one, measured from the parent's bottom-left corner.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 expectedMin, expectedSize;
};

// Size is the anchors' span of the parent plus sizeDelta; the pivot point sits at the pivot's
// share of that span, moved by anchoredPosition. In the last case the anchors span x 100 to 300,
// so the width is 200 + 20 = 220, and with pivot x 1 the right edge stays at 300, which puts the
// left edge at 80.
TEST(RectLayoutTest, AnchorsPivotAndSizeDelta) {
    const Vector2 parent{400, 200};
    const std::vector<LayoutCase> cases = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {150, 75}, {100, 50}},
        {"centred, moved",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, -20},
         {100, 50},
         {160, 55},
         {100, 50}},
        {"bottom-left pivot at centre",
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {200, 100},
         {100, 50}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {40, 20},
         {355, 175},
         {40, 20}},
        {"stretch full", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {400, 200}},
        {"stretch inset 10", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10}, {380, 180}},
        {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 8}, {0, 30}, {0, 8}, {400, 30}},
        {"left half", {0, 0}, {.5f, 1}, {0, .5f}, {0, 0}, {0, 0}, {0, 0}, {200, 200}},
        {"stretch with pivot offset",
         {.25f, .5f},
         {.75f, .5f},
         {1, .5f},
         {0, 0},
         {20, 10},
         {80, 95},
         {220, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalRect r = RectTransform::Layout(parent, c.anchorMin, c.anchorMax, c.pivot,
                                            c.anchoredPosition, c.sizeDelta);
        EXPECT_NEAR(r.min.x, c.expectedMin.x, 1e-4);
        EXPECT_NEAR(r.min.y, c.expectedMin.y, 1e-4);
        EXPECT_NEAR(r.size.x, c.expectedSize.x, 1e-4);
        EXPECT_NEAR(r.size.y, c.expectedSize.y, 1e-4);
    }
}

struct ScalerCase {
    Vector2 screen, reference;
    float match;
    float expected;
};

// The blend is a geometric one: width ratio^(1 - match) × height ratio^match. For 2160x1920 the
// ratios are 2 and 1, so a weight of 0.5 gives sqrt(2), about 1.414, where a plain average would
// give 1.5.
TEST(CanvasScalerTest, MatchWeightBlendsWidthAndHeightInLogSpace) {
    const std::vector<ScalerCase> cases = {
        {{1080, 1920}, {1080, 1920}, 0, 1},
        {{540, 960}, {1080, 1920}, 0.5f, 0.5f},
        {{1080, 2400}, {1080, 1920}, 0, 1},
        {{1080, 2400}, {1080, 1920}, 1, 1.25f},
        {{1080, 2400}, {1080, 1920}, 0.5f, std::sqrt(1.25f)},
        {{2160, 1920}, {1080, 1920}, 0.5f, std::sqrt(2.0f)},
        {{2160, 1920}, {1080, 1920}, 0, 2},
        {{2160, 1920}, {1080, 1920}, 1, 1},
        {{720, 1280}, {1080, 1920}, 0.25f, 2.0f / 3.0f},
        // Weights outside [0, 1] are clamped.
        {{1080, 2400}, {1080, 1920}, 3, 1.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(c.screen, c.reference, c.match), c.expected,
                    1e-5);
    }
}

using RectTransformTest = test::UiTest;

TEST_F(RectTransformTest, CanvasIsTheScreenInCanvasUnits) {
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.referenceResolution = {500, 1000};
    // Weight 0 follows the width alone: 1000 / 500 = 2.
    scaler.matchWidthOrHeight = 0;
    ScreenPlacement root = RectOf(*canvasObject).Placement();
    EXPECT_TRUE(root.onCanvas);
    // The rectangle is in pixels while the size below stays in canvas units, half as large at
    // scale 2.
    EXPECT_EQ(root.rect, (Rect{0, 0, 1000, 2000}));
    EXPECT_FLOAT_EQ(root.scale.x, 2);
    EXPECT_EQ(root.size, Vector2(500, 1000));

    // A 100 × 50 element at the top-right corner of the canvas, 10 units in.
    GameObject& e = CreateUiObject(*canvasObject, "corner");
    RectTransform& r = RectOf(e);
    r.anchorMin = r.anchorMax = r.pivot = {1, 1};
    r.anchoredPosition = {-10, -10};
    r.sizeDelta = {100, 50};
    // In units the left edge is 500 - 10 - 100 = 390 and the bottom edge 1000 - 10 - 50 = 940;
    // both double to pixels, as does the size.
    EXPECT_EQ(r.screenRect(), (Rect{780, 1880, 200, 100}));
    EXPECT_EQ(r.size(), Vector2(100, 50));

    // Children lay out in their parent's rectangle, scaled about the pivot.
    GameObject& child = CreateUiObject(e, "child");
    // The first and third arguments inset the sides: 10 units, or 20 pixels, come off the left and
    // the right, so 200 pixels of width become 160.
    RectOf(child).Stretch(10, 0, 10, 0);
    EXPECT_EQ(RectOf(child).screenRect(), (Rect{800, 1880, 160, 100}));
    // Halving the scale keeps the centre at (880, 1930), since the pivot is in the middle, and
    // shrinks 160 × 100 to 80 × 50 around it.
    child.transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(RectOf(child).screenRect(), (Rect{840, 1905, 80, 50}));

    // Without a canvas above there is no placement on the screen.
    GameObject& loose = scene.CreateGameObject("loose");
    EXPECT_FALSE(RectOf(loose).Placement().onCanvas);
}

TEST_F(RectTransformTest, SettingThePositionMovesTheAnchoredPosition) {
    canvas->scaleFactor = 2;
    GameObject& e = CreateUiObject(*canvasObject, "e");
    RectTransform& r = RectOf(e);
    r.sizeDelta = {10, 10};
    // A new element is centred on its parent, here the middle of the 1000 × 2000 screen.
    EXPECT_EQ(r.position(), Vector2(500, 1000));
    r.SetPosition({600, 900});
    // The move of (100, -100) pixels is divided by the scale of 2 before it reaches the anchored
    // position.
    EXPECT_EQ(r.anchoredPosition, Vector2(50, -50));
    EXPECT_EQ(r.position(), Vector2(600, 900));
}

}  // namespace
}  // namespace kivo::ui
