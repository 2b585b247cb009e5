/*
 * Holds a colour as four plain floats that are built from components or a hex number, then mixed
 * or scaled, and handed on as GLM vectors. Only Lerp clamps anything, and only its t, so a product
 * with a factor above 1 can leave [0, 1].
 */
#pragma once

#include <cstdint>

#include "platform/base/Math.h"

namespace kivo {

// An RGBA colour with components in [0, 1], in sRGB as authored.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1)
        : r(red), g(green), b(blue), a(alpha) {}

    // 0xRRGGBB, opaque.
    static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
        // Each byte is shifted down, masked and divided by 255: 0xFF8000 gives r 1, g 128 / 255
        // (about 0.502) and b 0. Bits above the lowest 24 are ignored.
        return Color(static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                     static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                     static_cast<float>(rgb & 0xff) / 255.0f, alpha);
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Vector4 ToVector4() const { return {r, g, b, a}; }
    Vector3 rgb() const { return {r, g, b}; }

    static Color Lerp(const Color& x, const Color& y, float t) {
        // Past either end the result stays at x or y instead of running on beyond it.
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }

    constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& x, float s) {
    // Alpha is scaled with the rest, so an opaque colour times 0.5 is also half transparent.
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}

}  // namespace kivo
