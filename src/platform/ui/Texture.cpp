/*
 * Holds texture pixels in one process-wide map, keyed by an id that handles carry. Ids and
 * versions come from counters that only go up, so an id is not given out twice and a changed
 * version tells the painter that its copy is stale. A texture's pixels are either here, on the GPU
 * only, or nowhere, which `rgba` and `gpuOnly` express together.
 */
#include "platform/ui/Texture.h"

#include <stdexcept>
#include <unordered_map>

#include "platform/base/Format.h"

namespace kivo::ui {

namespace {

struct Store {
    std::unordered_map<uint32_t, TextureData> textures;
    // Starts at 1 because id 0 is the empty handle.
    uint32_t nextId = 1;
    uint64_t nextVersion = 1;
    bool gpuOnly = false;
};

// Never destroyed: fonts and other static owners release textures at exit.
Store& TheStore() {
    static Store* store = new Store;
    return *store;
}

void CheckSize(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) {
    // The signs are checked first, as a negative size would turn huge in the cast. Casting before
    // multiplying keeps large sizes from overflowing int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        throw std::invalid_argument(fmt::format("Texture '{}': {} bytes do not make {}x{} RGBA",
                                                name, rgba.size(), width, height));
    }
}

}  // namespace

TextureHandle TextureStore::Register(std::string name, int width, int height,
                                     std::vector<uint8_t> rgba) {
    CheckSize(name, width, height, rgba);
    Store& s = TheStore();
    uint32_t id = s.nextId++;
    s.textures[id] = TextureData{std::move(name), width, height, std::move(rgba), s.nextVersion++};
    return TextureHandle{id};
}

TextureHandle TextureStore::Reserve(std::string name, int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument(
            fmt::format("Texture '{}': {}x{} is no size", name, width, height));
    }
    Store& s = TheStore();
    uint32_t id = s.nextId++;
    s.textures[id] = TextureData{std::move(name), width, height, {}, s.nextVersion++};
    return TextureHandle{id};
}

void TextureStore::Update(TextureHandle handle, int width, int height, std::vector<uint8_t> rgba) {
    Store& s = TheStore();
    auto it = s.textures.find(handle.id);
    if (it == s.textures.end()) {
        throw std::invalid_argument(fmt::format("Texture {} is not registered", handle.id));
    }
    // Checked before any field is written, so a throw leaves the old picture whole.
    CheckSize(it->second.name, width, height, rgba);
    it->second.width = width;
    it->second.height = height;
    it->second.rgba = std::move(rgba);
    it->second.gpuOnly = false;
    it->second.version = s.nextVersion++;
}

size_t TextureStore::Unload(TextureHandle handle) {
    Store& s = TheStore();
    auto it = s.textures.find(handle.id);
    // Nothing to free when the texture was reserved and not yet filled, or is already unloaded.
    if (it == s.textures.end() || (it->second.rgba.empty() && !it->second.gpuOnly)) {
        return 0;
    }
    TextureData& t = it->second;
    // With the pixels on the GPU `rgba` is empty, so the size is worked out: 64x64 counts as 16384
    // bytes.
    const size_t bytes = t.gpuOnly
                             ? static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4
                             : t.rgba.size();
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(t.rgba);
    // No pixels and no `gpuOnly` is what makes the painter delete its copy.
    t.gpuOnly = false;
    t.version = s.nextVersion++;
    return bytes;
}

void TextureStore::KeepPixelsOnGpuOnly(bool on) {
    TheStore().gpuOnly = on;
}

bool TextureStore::pixelsOnGpuOnly() {
    return TheStore().gpuOnly;
}

void TextureStore::Uploaded(TextureHandle handle) {
    Store& s = TheStore();
    auto it = s.textures.find(handle.id);
    if (!s.gpuOnly || it == s.textures.end() || it->second.rgba.empty()) {
        return;
    }
    std::vector<uint8_t>().swap(it->second.rgba);
    // The version stays as it is, so the painter's copy still counts as current.
    it->second.gpuOnly = true;
}

void TextureStore::Release(TextureHandle handle) {
    TheStore().textures.erase(handle.id);
}

TextureHandle TextureStore::Find(const std::string& name) {
    TextureHandle found;
    for (const auto& [id, data] : TheStore().textures) {
        // The map has no order, so the highest id marks the latest registration. This scans the
        // whole store.
        if (data.name == name && id > found.id) {
            found.id = id;
        }
    }
    return found;
}

const TextureData* TextureStore::Get(TextureHandle handle) {
    Store& s = TheStore();
    auto it = s.textures.find(handle.id);
    // The pointer survives later registrations, as unordered_map does not move its elements, but
    // not the texture's release.
    return it == s.textures.end() ? nullptr : &it->second;
}

size_t TextureStore::count() {
    return TheStore().textures.size();
}

}  // namespace kivo::ui
