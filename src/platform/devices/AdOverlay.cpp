/*
 * Turns the current ad state into a list of coloured and textured quads and paints it over the
 * frame. BuildAdOverlay asks AdMediation for a full-screen view first and for a banner otherwise,
 * then hands it to FullScreen or Banner, which place their parts through Box and Label. Quads are
 * appended back to front, so the order of those calls is the stacking order. Coordinates are
 * pixels with y growing upwards, and text and control sizes follow the shorter side of the frame.
 */
#include "platform/devices/AdOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/devices/AdMediation.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiPainter.h"

namespace kivo {

namespace {

const Color kBackdrop = Color::FromHex(0x1d1b3a);
const Color kCardTop = Color::FromHex(0xff9f43);
const Color kCardBottom = Color::FromHex(0xff6b81);
const Color kInk = Color::FromHex(0x2a2540);
const Color kLight = Color::FromHex(0xf6f4ff);
const Color kMuted = Color::FromHex(0xb9b4d6);
const Color kBadge = Color::FromHex(0xffd32a);

void Box(ui::DrawList& out, const ui::Rect& r, const Color& color) {
    ui::DrawQuad q;
    q.min = r.min();
    q.max = r.max();
    q.color = color;
    out.push_back(q);
}

// One line of text with its left end at x and its vertical middle at y;
// `centred` puts its middle at x instead.
void Label(ui::DrawList& out, const std::string& text, float x, float y, float px,
           const Color& color, bool bold = true, bool centred = false) {
    const ui::Font& font = *ui::Font::Default(bold ? ui::FontStyle::Bold : ui::FontStyle::Normal);
    if (centred) {
        x -= font.MeasureWidth(text, px) * 0.5f;
    }
    // The middle between ascent and descent lands on y, given a descent that is negative below the
    // baseline: with 15 and -5 the baseline sits at y - 5 and the line spans y - 10 to y + 10.
    const float baseline = y - (font.Ascent(px) + font.Descent(px)) * 0.5f;
    const ui::GlyphAtlas* atlas = nullptr;
    // LayoutLine is also handed the atlas pointer to set; it is read only inside the loop, so a
    // line without glyphs never touches it.
    for (const ui::GlyphQuad& g : font.LayoutLine(text, px, &atlas)) {
        ui::DrawQuad q;
        q.texture = atlas->texture;
        // Rounding the line's origin, not each glyph, starts the line on a whole pixel and keeps
        // the spacing inside it as laid out.
        q.min = {std::round(x) + g.min.x, std::round(baseline) + g.min.y};
        q.max = {std::round(x) + g.max.x, std::round(baseline) + g.max.y};
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        q.color = color;
        out.push_back(q);
    }
}

std::string CountdownText(const AdFullScreenView& view, float remaining) {
    const bool rewarded = view.format == AdFormat::RewardedVideo;
    if (view.ended) {
        return rewarded ? "Reward earned" : "Ad finished";
    }
    // Rounding up keeps the last second visible: 4.2 left shows 5 and 0.2 shows 1.
    const int seconds = static_cast<int>(std::ceil(remaining));
    return rewarded ? fmt::format("Reward in {} s", seconds)
                    : fmt::format("Ad ends in {} s", seconds);
}

void FullScreen(ui::DrawList& out, const AdFullScreenView& view, float w, float h) {
    const float unit = std::min(w, h);
    Box(out, {0, 0, w, h}, kBackdrop);

    // The countdown, top left, and the close button, top right.
    const ui::Rect close = AdCloseButtonRect(static_cast<int>(w), static_cast<int>(h));
    const float remaining = AdMediation::FullScreenRemaining();
    Label(out, CountdownText(view, remaining), unit * 0.05f, close.center().y, unit * 0.045f,
          kLight);
    Box(out, close, kLight);
    Label(out, "\u00d7", close.center().x, close.center().y, close.height * 0.8f, kInk, true, true);

    // The advertisement itself: a card with the sponsor's line.
    const ui::Rect card{w * 0.1f, h * 0.3f, w * 0.8f, h * 0.42f};
    Box(out, {card.x, card.y, card.width, card.height * 0.5f}, kCardBottom);
    Box(out, {card.x, card.y + card.height * 0.5f, card.width, card.height * 0.5f}, kCardTop);
    Label(out, "Advertisement", w * 0.5f, card.y + card.height + unit * 0.08f, unit * 0.06f, kMuted,
          true, true);
    Label(out, "Sample ad", w * 0.5f, card.y + card.height * 0.75f, unit * 0.09f, kLight, true,
          true);
    Label(out, view.placement, w * 0.5f, card.y + card.height * 0.25f, unit * 0.04f, kLight, false,
          true);

    // How much of the video has played.
    const float played =
        view.duration > 0 ? std::clamp(1 - remaining / view.duration, 0.0f, 1.0f) : 1.0f;
    const ui::Rect bar{card.x, card.y - unit * 0.06f, card.width, unit * 0.018f};
    Box(out, bar, kInk);
    // With 3 s left of 12, `played` is 0.75 and three quarters of the bar fill. A zero duration
    // counts as fully played, and an ended ad fills the bar whatever time remains.
    Box(out, {bar.x, bar.y, bar.width * (view.ended ? 1.0f : played), bar.height}, kBadge);
}

void Banner(ui::DrawList& out, const AdBannerView& banner, float w, float h) {
    const float height = AdBannerHeight(static_cast<int>(w), static_cast<int>(h));
    const float y = banner.position == AdBannerPosition::Bottom ? 0 : h - height;
    Box(out, {0, y, w, height}, kLight);
    // The two-pixel rule lies on the edge facing the rest of the frame: the top edge of a bottom
    // strip, the bottom edge of a top one.
    Box(out, {0, banner.position == AdBannerPosition::Bottom ? y + height - 2 : y, w, 2}, kMuted);
    const float badge = height * 0.5f;
    const ui::Rect ad{height * 0.3f, y + (height - badge) * 0.5f, badge * 1.4f, badge};
    Box(out, ad, kBadge);
    Label(out, "Ad", ad.center().x, ad.center().y, badge * 0.7f, kInk, true, true);
    Label(out, "Sample banner", ad.x + ad.width + height * 0.3f, y + height * 0.5f, height * 0.38f,
          kInk);
}

}  // namespace

ui::Rect AdCloseButtonRect(int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // On 800 x 600 the size is 60 and the margin 24, so the button starts at (716, 516). Below a
    // shorter side of 360 the size stays at 36.
    const float size = std::max(36.0f, std::min(w, h) * 0.1f);
    const float margin = size * 0.4f;
    return {w - margin - size, h - margin - size, size, size};
}

float AdBannerHeight(int width, int height) {
    return std::max(40.0f, std::min(static_cast<float>(width), static_cast<float>(height)) * 0.12f);
}

ui::DrawList BuildAdOverlay(int width, int height) {
    ui::DrawList out;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (auto view = AdMediation::fullScreen()) {
        FullScreen(out, *view, w, h);
    } else if (AdBannerView banner = AdMediation::banner(); banner.visible) {
        Banner(out, banner, w, h);
    }
    return out;
}

void PaintAdOverlay(int width, int height) {
    ui::DrawList list = BuildAdOverlay(width, height);
    if (!list.empty()) {
        ui::PaintDrawList(list, width, height);
    }
}

}  // namespace kivo
