/*
 * Checks where name tags land on the picture and in which order they are returned. The fixture
 * sets up a camera at the origin, Tag adds tagged objects to the scene, and Layout runs
 * LayOutNameTags over that scene without drawing a frame. The tests then look at the returned
 * placements: no overlaps, the tags that must be left out, and far before near.
 */
#include "platform/render/NameTagLayout.h"

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/NameTag.h"
#include "platform/ui/Font.h"
#include "platform/ui/Shapes.h"

namespace kivo {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 2340;

// Tags over runners in front of a camera at the origin looking down +z.
class NameTagLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input::SetScreenSize(kWidth, kHeight);
        camera = &engine.scene().CreateGameObject("Camera").AddComponent<Camera>();
    }
    void TearDown() override { input::Reset(); }

    // The zero offset anchors the tag at the object's own position, so a test can project that
    // position and compare it with the placement.
    NameTag& Tag(const std::string& name, Vector3 at, int order = 0) {
        GameObject& o = engine.scene().CreateGameObject(name);
        o.transform().SetPosition(at);
        NameTag& tag = o.AddComponent<NameTag>(name);
        tag.offset = {0, 0, 0};
        tag.order = order;
        tag.arrow = ui::shapes::PointerDown(48);
        return tag;
    }
    // Lays out for the same size that SetUp gave to the input module, so the placements and
    // WorldToScreenPoint share one pixel space.
    std::vector<NameTagPlacement> Layout() {
        return LayOutNameTags(engine.scene(), *camera, kWidth, kHeight,
                              *ui::Font::Default(ui::FontStyle::Bold));
    }
    // Rectangles that merely share an edge have an intersection without area and don't count as
    // touching, so stacked pills may sit flush.
    static bool Touch(const ui::Rect& a, const ui::Rect& b) {
        const ui::Rect o = a.Intersect(b);
        return o.width * o.height > 0;
    }

    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(NameTagLayoutTest, TagsOfRunnersSideBySideStackInsteadOfRunningTogether) {
    // A pack at the start: five runners a little apart at the same depth,
    // the player in the middle, and one at the picture's left edge.
    NameTag& player = Tag("Player", {0, 0, 10}, 1);
    for (float x : {-0.9f, -0.45f, 0.45f, 0.9f}) {
        Tag("NoodleRunner", {x, 0, 10});
    }
    Tag("EdgeWalker", {-3.2f, 0, 10});
    const std::vector<NameTagPlacement> tags = Layout();
    ASSERT_EQ(tags.size(), 6u);
    for (size_t i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(i);
        const ui::Rect& a = tags[i].pill;
        EXPECT_GE(a.x, 0);
        EXPECT_LE(a.x + a.width, kWidth);
        // Goes through both orders of each pair, because a pill is also held against the other
        // tag's arrow, and that check isn't symmetric. Arrows of zero width are passed over.
        for (size_t j = 0; j < tags.size(); ++j) {
            if (j != i) {
                EXPECT_FALSE(Touch(a, tags[j].pill));
                if (tags[j].arrow.width > 0) {
                    EXPECT_FALSE(Touch(a, tags[j].arrow));
                }
            }
        }
        if (tags[i].tag == &player) {
            // The player's tag takes its own place, right over its runner.
            const Vector3 feet = camera->WorldToScreenPoint({0, 0, 10});
            EXPECT_NEAR(a.center().x, feet.x, 1);
            // The arrow's y is the screen height of the anchor itself, to within a pixel.
            EXPECT_NEAR(tags[i].arrow.y, feet.y, 1);
        }
    }
}

TEST_F(NameTagLayoutTest, HiddenBehindOrFarOrOffThePictureTagsAreLeftOut) {
    // The first five tags each have one reason to be dropped: behind the camera, too far, well off
    // to the side, disabled, and without text. The last stands in plain view and must be the sole
    // survivor.
    Tag("Behind", {0, 0, -5});
    Tag("Far", {0, 0, 200});
    Tag("Aside", {40, 0, 10});
    Tag("Hidden", {0, 0, 10}).SetEnabled(false);
    Tag("", {0, 0, 12});
    Tag("Shown", {0, 0, 10});
    const std::vector<NameTagPlacement> tags = Layout();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].tag->text, "Shown");
}

TEST_F(NameTagLayoutTest, FarTagsComeFirstSoNearOnesArePaintedOver) {
    // Created near first, so the expected result can't come from creation order.
    Tag("Near", {-1, 0, 6});
    Tag("Far", {1, 0, 30});
    const std::vector<NameTagPlacement> tags = Layout();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].tag->text, "Far");
    EXPECT_EQ(tags[1].tag->text, "Near");
}

}  // namespace
}  // namespace kivo
