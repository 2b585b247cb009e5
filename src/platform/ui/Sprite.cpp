/*
 * Builds sprites on top of TextureStore, which owns the pixels; a sprite holds just a handle, a
 * name and a region. Create and Solid register a new texture, while FromRegion and Find refer to
 * one that is already there.
 */
#include "platform/ui/Sprite.h"

#include <stdexcept>

#include "platform/base/Format.h"

namespace kivo::ui {

Sprite Sprite::Create(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    // The name is copied here because the sprite takes it on the next line.
    TextureHandle t = TextureStore::Register(name, width, height, std::move(rgba));
    return Sprite{std::move(name), t, 0, 0, width, height};
}

Sprite Sprite::FromRegion(std::string name, TextureHandle texture, int x, int y, int width,
                          int height) {
    const TextureData* data = TextureStore::Get(texture);
    if (!data) {
        throw std::invalid_argument(
            fmt::format("Sprite '{}': texture {} is not registered", name, texture.id));
    }
    // A region may touch the texture's edge: in a 64 pixel wide texture, x 48 with width 16 passes
    // and x 49 throws.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > data->width ||
        y + height > data->height) {
        throw std::invalid_argument(
            fmt::format("Sprite '{}': region {},{} {}x{} is outside the {}x{} texture '{}'", name,
                        x, y, width, height, data->width, data->height, data->name));
    }
    return Sprite{std::move(name), texture, x, y, width, height};
}

Sprite Sprite::Find(const std::string& name) {
    const TextureHandle t = TextureStore::Find(name);
    // An empty handle gives null here. The border is not part of the texture, so a found sprite
    // has border 0 until its caller sets it.
    const TextureData* data = TextureStore::Get(t);
    if (!data) {
        return {};
    }
    return Sprite{name, t, 0, 0, data->width, data->height};
}

Sprite Sprite::Solid(std::string name, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                     uint8_t a) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = a;
    }
    return Create(std::move(name), width, height, std::move(rgba));
}

}  // namespace kivo::ui
