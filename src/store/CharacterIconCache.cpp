/*
 * Draws the character icons on demand through a supplied function and frees their pixels when
 * memory runs low. EnsureDrawn acts on the current cache, which the constructor publishes, and
 * Drop runs from the low-memory listener. That listener captures this object, so the destructor
 * has to remove it.
 */
#include "store/CharacterIconCache.h"

#include "platform/base/Log.h"
#include "platform/ui/Texture.h"
#include "store/CharacterIcons.h"

namespace kivo {

namespace {
CharacterIconCache* gCurrent = nullptr;
}

CharacterIconCache::CharacterIconCache(std::function<std::vector<ui::Sprite>()> draw)
    : draw_(std::move(draw)) {
    gCurrent = this;
    lowMemory_ = Application::AddLowMemoryListener([this] { Drop(); });
}

CharacterIconCache::~CharacterIconCache() {
    Application::RemoveListener(lowMemory_);
    // A cache constructed later may have become the current one; it stays published.
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

CharacterIconCache* CharacterIconCache::current() {
    return gCurrent;
}

void CharacterIconCache::EnsureDrawn() {
    if (gCurrent && (!gCurrent->drawn_ || gCurrent->dropped_)) {
        gCurrent->Draw();
    }
}

void CharacterIconCache::Draw() {
    const std::vector<ui::Sprite> sprites = draw_();
    // Each icon adds two names, picture and silhouette, so 8 icons give 16. Without the clearing,
    // a second drawing would list them all twice for Drop.
    textures_.clear();
    for (const ui::Sprite& icon : sprites) {
        textures_.push_back(icon.name);
        textures_.push_back(CharacterIcons::SilhouetteName(icon.name));
    }
    icons_ = sprites.size();
    drawn_ = true;
    dropped_ = false;
    ++drawings_;
}

size_t CharacterIconCache::Drop() {
    size_t bytes = 0;
    for (const std::string& name : textures_) {
        bytes += ui::TextureStore::Unload(ui::TextureStore::Find(name));
    }
    dropped_ = true;
    Log::Info("Dropped the pictures of {} character icons ({} KB)", icons_, bytes / 1024);
    return bytes;
}

}  // namespace kivo
