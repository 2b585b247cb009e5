#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivo::ui {

// Handle of a texture in the TextureStore; the empty handle (id 0) is no texture.
struct TextureHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

// RGBA pixel data, 8 bits per channel, rows stored top row first.
struct TextureData {
    std::string name;
    int width = 0;
    int height = 0;
    // Empty while the texture is unloaded, and once its pixels live on the
    // GPU only (`gpuOnly`).
    std::vector<uint8_t> rgba;
    // Grows with every change of the pixels; the painter re-uploads on change.
    uint64_t version = 0;
    // The pixels were handed to the GPU and freed here (KeepPixelsOnGpuOnly).
    bool gpuOnly = false;
};

// Process-wide store of the textures that the interface draws (sprites, glyph
// atlases, textures drawn by immediate-mode calls). Textures are plain pixel
// data here, so they exist headless too; the painter uploads them to the GPU
// when it first draws them. Frame thread only.
class TextureStore {
  public:
    // Registers a texture; `rgba` must hold width × height × 4 bytes (throws otherwise).
    static TextureHandle Register(std::string name, int width, int height,
                                  std::vector<uint8_t> rgba);
    // Registers a texture of that size without pixels: it draws nothing
    // until Update gives it some (a picture the renderer fills).
    static TextureHandle Reserve(std::string name, int width, int height);
    // Replaces the pixels of a registered texture (the size may change).
    static void Update(TextureHandle handle, int width, int height, std::vector<uint8_t> rgba);
    static void Release(TextureHandle handle);
    // Frees a texture's pixels, here and on the GPU, keeping its handle, name
    // and size, so sprites of it stay valid; it draws nothing until Update
    // gives it pixels again. Returns the bytes freed.
    static size_t Unload(TextureHandle handle);
    // Whether the painter frees a texture's pixels here once it has uploaded
    // them, so they are held once, on the GPU (a window that keeps its GL
    // context for the process's life; off by default, as pictures read
    // pixels back and tests open several contexts).
    static void KeepPixelsOnGpuOnly(bool on);
    static bool pixelsOnGpuOnly();
    // Called by the painter after an upload: frees the pixels when
    // KeepPixelsOnGpuOnly is on, marking the texture `gpuOnly`.
    static void Uploaded(TextureHandle handle);
    // The texture registered last under `name`, or the empty handle.
    static TextureHandle Find(const std::string& name);
    // The texture, or null for an empty or released handle.
    static const TextureData* Get(TextureHandle handle);
    static size_t count();
};

}  // namespace kivo::ui
