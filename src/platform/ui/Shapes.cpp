#include "platform/ui/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/Format.h"
#include "platform/base/Math.h"

namespace kivo::ui::shapes {

namespace {

// Coverage from a signed distance (negative inside), one pixel of soft edge.
float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// A sprite of width x height whose pixel colours come from `paint` (pixel
// centres, y down), made once per name.
Sprite Paint(const std::string& name, int width, int height,
             const std::function<Color(float x, float y)>& paint) {
    if (Sprite existing = Sprite::Find(name)) {
        return existing;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color c = paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            rgba[i] = Byte(c.r);
            rgba[i + 1] = Byte(c.g);
            rgba[i + 2] = Byte(c.b);
            rgba[i + 3] = Byte(c.a);
        }
    }
    return Sprite::Create(name, width, height, std::move(rgba));
}

// Distance to a rounded rectangle centred at the origin with half size `half`.
float RoundedBox(Vector2 p, Vector2 half, float radius) {
    const Vector2 q = glm::abs(p) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Distance to a five-pointed star centred at the origin (outer radius r).
float StarDistance(Vector2 p, float r) {
    // Folds the plane into one tenth and measures to the edge from the outer
    // point to the inner corner.
    constexpr float kPi = std::numbers::pi_v<float>;
    const float inner = r * 0.45f;
    float angle = std::atan2(p.x, p.y);
    const float sector = 2 * kPi / 5;
    angle = std::fmod(angle + sector * 10 + sector / 2, sector) - sector / 2;
    angle = std::fabs(angle);
    const float len = glm::length(p);
    const Vector2 q{len * std::sin(angle), len * std::cos(angle)};
    const Vector2 a{0, r};
    const Vector2 b{inner * std::sin(sector / 2), inner * std::cos(sector / 2)};
    const Vector2 ab = b - a;
    const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    const float d = glm::length(q - (a + ab * t));
    // Inside when on the centre's side of the edge.
    const float side = (q.x - a.x) * ab.y - (q.y - a.y) * ab.x;
    return side > 0 ? -d : d;
}

// Distance (approximate outside the corners) to the triangle with corners
// (-w, top), (w, top), (0, bottom), y down.
float TriangleDown(Vector2 p, float w, float top, float bottom) {
    const float h = bottom - top;
    const float slant = std::sqrt(w * w + h * h);
    // The top edge, and the two slanted ones through the bottom point.
    const float d0 = top - p.y;
    const float d1 = (h * p.x + w * (p.y - bottom)) / slant;
    const float d2 = (-h * p.x + w * (p.y - bottom)) / slant;
    return std::max({d0, d1, d2});
}

}  // namespace

Sprite PointerDown(int size) {
    const float c = static_cast<float>(size) * 0.5f;
    const float round = static_cast<float>(size) * 0.08f;
    return Paint(Format("shape/pointer/{0}", size), size, size, [&](float x, float y) {
        const float d = TriangleDown({x - c, y}, c - round * 2, round + 1,
                                     static_cast<float>(size) - round - 1) -
                        round;
        return Color::White().WithAlpha(Coverage(d));
    });
}

Sprite ArrowDown(int size) {
    const float c = static_cast<float>(size) * 0.5f;
    const auto full = static_cast<float>(size);
    const float round = full * 0.06f;
    return Paint(Format("shape/arrow/{0}", size), size, size, [&](float x, float y) {
        const float head = TriangleDown({x - c, y}, c - round * 2, full * 0.38f, full - round - 1);
        const float stem = RoundedBox({x - c, y - full * 0.22f}, {full * 0.17f, full * 0.2f}, 0);
        return Color::White().WithAlpha(Coverage(std::min(head, stem) - round));
    });
}

Sprite RoundedRect(int radius) {
    const int size = radius * 2 + 2;
    const float half = static_cast<float>(size) * 0.5f;
    const auto r = static_cast<float>(radius);
    Sprite s = Paint(Format("shape/rounded/{0}", radius), size, size, [&](float x, float y) {
        return Color::White().WithAlpha(
            Coverage(RoundedBox({x - half, y - half}, Vector2(half), r)));
    });
    s.border = radius;
    return s;
}

Sprite Circle(int diameter) {
    const float r = static_cast<float>(diameter) * 0.5f;
    return Paint(Format("shape/circle/{0}", diameter), diameter, diameter, [&](float x, float y) {
        return Color::White().WithAlpha(Coverage(glm::length(Vector2(x - r, y - r)) - r + 0.5f));
    });
}

Sprite Star(int size) {
    const float c = static_cast<float>(size) * 0.5f;
    const float r = c * 0.98f;
    return Paint(Format("shape/star/{0}", size), size, size, [&](float x, float y) {
        // Rounded points: the star shrunk a little, then grown by a radius.
        const float d = StarDistance({x - c, c - y + r * 0.06f}, r * 0.92f) - r * 0.04f;
        return Color::White().WithAlpha(Coverage(d));
    });
}

Sprite Toggle(bool on, const Color& track) {
    constexpr int kWidth = 128;
    constexpr int kHeight = 72;
    const std::string name = Format("shape/toggle/{0}/{1}{2}{3}", on ? "on" : "off", Byte(track.r),
                                    Byte(track.g), Byte(track.b));
    return Paint(name, kWidth, kHeight, [&](float x, float y) {
        const Vector2 centre{kWidth * 0.5f, kHeight * 0.5f};
        const float pill = RoundedBox(Vector2(x, y) - centre,
                                      {kWidth * 0.5f - 1, kHeight * 0.5f - 1}, kHeight * 0.5f - 1);
        const float knobR = kHeight * 0.5f - 7;
        const Vector2 knobAt{on ? kWidth - kHeight * 0.5f : kHeight * 0.5f, kHeight * 0.5f};
        const float knob = glm::length(Vector2(x, y) - knobAt) - knobR;
        const float shadow = glm::length(Vector2(x, y - 2.5f) - knobAt) - knobR;
        Color c = track.WithAlpha(Coverage(pill));
        c = Color::Lerp(c, Color(0, 0, 0, c.a), 0.25f * Coverage(shadow) * (1 - Coverage(knob)));
        return Color::Lerp(c, Color::White(), Coverage(knob));
    });
}

Sprite Gradient(const Color& top, const Color& bottom) {
    constexpr int kHeight = 256;
    const std::string name =
        Format("shape/gradient/{0}{1}{2}{3}/{4}{5}{6}{7}", Byte(top.r), Byte(top.g), Byte(top.b),
               Byte(top.a), Byte(bottom.r), Byte(bottom.g), Byte(bottom.b), Byte(bottom.a));
    return Paint(name, 1, kHeight,
                 [&](float, float y) { return Color::Lerp(top, bottom, y / kHeight); });
}

}  // namespace kivo::ui::shapes
