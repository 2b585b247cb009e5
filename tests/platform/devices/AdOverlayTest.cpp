/*
 * Checks the quads drawn for a banner and a full-screen ad, and which SDL events the ad keeps from
 * the game. SetUp has both ads loaded, so the tests only show them, build the draw list or feed
 * events. The overlay's y axis starts at the bottom of the screen, while SDL's starts at the top.
 */
#include "platform/devices/AdOverlay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/desktop/AdOverlayInput.h"
#include "platform/devices/AdMediation.h"
#include "platform/loop/Engine.h"

namespace kivo::testing {
namespace {

constexpr int kW = 540, kH = 1170;

// The SDK stand-in with a banner and an interstitial loaded, answered by the player.
class AdOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AdMediationSettings s;
        s.loadLatency = 0.1f;
        // Player leaves the interstitial open until it is closed by hand, so no timer can end it
        // during the pointer checks.
        s.viewer = AdViewer::Player;
        AdMediation::Configure(s);
        AdMediation::Init("0123abcd");
        AdMediation::LoadBanner(AdBannerSize::Adaptive, AdBannerPosition::Bottom, "DefaultBanner");
        AdMediation::LoadInterstitial();
        // Loads are answered from frames, once the 0.1 s latency has passed.
        engine.RunFrames(10);
    }
    void TearDown() override { AdMediation::Configure({}); }

    static SDL_Event ClickUp(float x, float yFromTop) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(yFromTop);
        return e;
    }

    Engine engine;
};

TEST_F(AdOverlayTest, NothingIsDrawnWhileNoAdIsShown) {
    AdMediation::HideBanner();
    EXPECT_TRUE(BuildAdOverlay(kW, kH).empty());
}

TEST_F(AdOverlayTest, TheBannerStaysInsideItsStripAtTheBottom) {
    AdMediation::DisplayBanner();
    ui::DrawList list = BuildAdOverlay(kW, kH);
    ASSERT_FALSE(list.empty());
    const float strip = AdBannerHeight(kW, kH);
    EXPECT_LT(strip, kH * 0.2f);
    for (const ui::DrawQuad& q : list) {
        EXPECT_GE(q.min.y, 0);
        EXPECT_LE(q.max.y, strip + 0.5f);
    }
}

TEST_F(AdOverlayTest, AFullScreenAdCoversTheScreenAndTakesThePointer) {
    AdMediation::DisplayBanner();
    AdMediation::ShowInterstitial("DefaultInterstitial");
    ui::DrawList list = BuildAdOverlay(kW, kH);
    ASSERT_FALSE(list.empty());
    // The first quad spans the whole screen, the banner's strip included.
    EXPECT_EQ(list.front().min, Vector2(0, 0));
    EXPECT_EQ(list.front().max, Vector2(kW, kH));

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_TRUE(HandleAdOverlayEvent(down, kW, kH)) << "the game does not see it";
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(HandleAdOverlayEvent(key, kW, kH));

    EXPECT_TRUE(HandleAdOverlayEvent(ClickUp(kW * 0.5f, kH * 0.5f), kW, kH));
    // A frame runs so that a close, had the click caused one, would have been carried out.
    engine.RunFrames(1);
    EXPECT_TRUE(AdMediation::fullScreen()) << "a click beside the close button";

    const ui::Rect close = AdCloseButtonRect(kW, kH);
    // Above 936 of 1170, counted from the bottom, puts the button near the top edge.
    EXPECT_GT(close.y, kH * 0.8f);
    // The centre's y is flipped from bottom-up to SDL's top-down.
    EXPECT_TRUE(HandleAdOverlayEvent(ClickUp(close.center().x, kH - close.center().y), kW, kH));
    engine.RunFrames(1);
    EXPECT_FALSE(AdMediation::fullScreen());
    EXPECT_FALSE(HandleAdOverlayEvent(down, kW, kH)) << "closed: the game has the pointer again";
}

}  // namespace
}  // namespace kivo::testing
