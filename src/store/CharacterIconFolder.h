#pragma once

#include <filesystem>
#include <vector>

#include "platform/ui/Sprite.h"

namespace kivo {

class Renderer;
class SkinCatalogue;
class StoreController;

// The character icons (CharacterIcons) kept in a folder of the data folder,
// each under a name made from its skin's content, so that a start-up (or the
// icon cache drawing them again after a low-memory drop) reads them instead of
// drawing them, and a changed skin is drawn again.
class CharacterIconFolder {
  public:
    // The pictures are kept in `folder` (created when missing).
    explicit CharacterIconFolder(std::filesystem::path folder);
    CharacterIconFolder(const CharacterIconFolder&) = delete;
    CharacterIconFolder& operator=(const CharacterIconFolder&) = delete;

    // Registers the icon and silhouette of every character the store has an
    // icon name for: read from the folder when it holds the picture of the
    // skin as it is now, else drawn with `renderer` (null: not drawn) and
    // stored. Files of skins no longer current are removed. Returns the icons.
    std::vector<ui::Sprite> Load(Renderer* renderer, const StoreController& store,
                                 const SkinCatalogue& catalogue);
    // Icons read from the folder and drawn by the last Load.
    int read() const { return read_; }
    int drawn() const { return drawn_; }

  private:
    std::filesystem::path folder_;
    int read_ = 0;
    int drawn_ = 0;
};

}  // namespace kivo
