/*
 * Holds a colour as four floats and does the arithmetic for tinting, fading and blending. Channels
 * are stored as given: only the weight of Lerp is clamped, so products and constructor arguments
 * can leave the range 0 to 1.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace kivo {

// An RGBA colour with float channels, 0 to 1 (1 alpha = opaque).
struct Color {
    // The default, opaque white, is the neutral tint: multiplying a colour by it changes nothing.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1)
        : r(red), g(green), b(blue), a(alpha) {}

    // From 8-bit channels, e.g. Color::FromBytes(255, 200, 0).
    static constexpr Color FromBytes(int red, int green, int blue, int alpha = 255) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    // From 0xRRGGBB or 0xRRGGBBAA (when `withAlpha`).
    static constexpr Color FromHex(uint32_t hex, bool withAlpha = false) {
        // Without withAlpha the top eight bits are ignored and alpha is 1: 0xFF8000 gives about
        // (1, 0.502, 0, 1). With it, 0xFF800080 gives the same colour at alpha 0.502.
        return withAlpha
                   ? FromBytes(static_cast<int>((hex >> 24) & 0xff),
                               static_cast<int>((hex >> 16) & 0xff),
                               static_cast<int>((hex >> 8) & 0xff), static_cast<int>(hex & 0xff))
                   : FromBytes(static_cast<int>((hex >> 16) & 0xff),
                               static_cast<int>((hex >> 8) & 0xff), static_cast<int>(hex & 0xff));
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Channel-wise product (tints).
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha too, so White() * 0.5f is half transparent as well as grey; WithAlpha changes
    // the opacity alone.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;

    static Color Lerp(const Color& x, const Color& y, float t) {
        // Clamping stops the blend at its two ends. Alpha blends like the rest, so halfway from
        // Clear() to White() is 0.5 in all four channels.
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
};

}  // namespace kivo
