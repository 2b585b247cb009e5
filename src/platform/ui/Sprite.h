#pragma once

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/Texture.h"

namespace kivo::ui {

// A picture for images: a named region of a texture. A default sprite is empty
// (an image without a sprite draws its plain colour).
struct Sprite {
    std::string name;
    TextureHandle texture;
    // Region in texture pixels, origin at the texture's top-left corner.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Width in texture pixels of the edges that a sliced image keeps unstretched.
    int border = 0;

    explicit operator bool() const { return static_cast<bool>(texture); }
    bool operator==(const Sprite&) const = default;

    Vector2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }

    // Registers a texture of RGBA pixels (rows top first) and returns a sprite
    // covering all of it.
    static Sprite Create(std::string name, int width, int height, std::vector<uint8_t> rgba);
    // A sprite for a region of a registered texture (throws when outside it).
    static Sprite FromRegion(std::string name, TextureHandle texture, int x, int y, int width,
                             int height);
    // A sprite covering the texture registered last under `name`; empty when
    // there is none.
    static Sprite Find(const std::string& name);
    // A texture of one colour; handy for tests and placeholder art.
    static Sprite Solid(std::string name, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                        uint8_t a = 255);
};

}  // namespace kivo::ui
