#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/loop/Application.h"
#include "platform/ui/Sprite.h"

namespace kivo {

// The store's character icons (CharacterIcons) kept as a cache: drawn when
// first needed (the game scene's building asks for them, after the first
// frame is shown), dropped when the system runs short of memory (their pixels freed,
// their names and handles kept, so every image of them stays valid), and
// drawn again when a store view or the main screen's character picture next
// shows. One exists while a renderer can draw them (the desktop commands
// make it); headless there is none and the icons are names only.
class CharacterIconCache {
  public:
    // `draw` draws every icon and returns their sprites (CharacterIcons::CreateAll
    // with the renderer); it runs when first needed and after each drop when next needed.
    explicit CharacterIconCache(std::function<std::vector<ui::Sprite>()> draw);
    ~CharacterIconCache();
    CharacterIconCache(const CharacterIconCache&) = delete;
    CharacterIconCache& operator=(const CharacterIconCache&) = delete;

    // The cache of this process, or null.
    static CharacterIconCache* current();
    // Draws the icons when they were not drawn yet or were dropped; nothing
    // without a cache.
    static void EnsureDrawn();

    // Frees the icons' and silhouettes' pixels; returns the bytes freed.
    size_t Drop();
    bool dropped() const { return dropped_; }
    // Icons drawn by the last drawing.
    size_t size() const { return icons_; }
    // How many times the icons were drawn.
    int drawings() const { return drawings_; }

  private:
    void Draw();

    std::function<std::vector<ui::Sprite>()> draw_;
    std::vector<std::string> textures_;
    size_t icons_ = 0;
    int drawings_ = 0;
    bool drawn_ = false;
    bool dropped_ = false;
    Application::ListenerId lowMemory_ = 0;
};

}  // namespace kivo
