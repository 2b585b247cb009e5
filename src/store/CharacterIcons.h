#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CharacterType.h"
#include "platform/ui/Sprite.h"

namespace kivo {

class Renderer;
class SkinCatalogue;
class StoreController;
struct SkinDesign;

// The store's character icons, drawn from the runner skins: each skin stands
// alone in a small scene of its own, at rest, seen three-quarters from the
// front under a soft light, on an empty (transparent) background. Needs the
// renderer's GL context; headless runs keep the icon names without pictures.
class CharacterIcons {
  public:
    static constexpr int kSize = 256;

    // Draws the skin of every character the store has an icon name for and
    // registers each picture as a sprite under that name, and its silhouette
    // (SilhouetteName) beside it; a texture already registered under a name
    // takes the new pixels. Characters without a skin or an icon name are left
    // out (logged). Returns the icons made.
    static std::vector<ui::Sprite> CreateAll(Renderer& renderer, const StoreController& store,
                                             const SkinCatalogue& catalogue);

    // Registers `rgba` (kSize x kSize) as the icon `iconName` and its
    // silhouette beside it; a texture already registered under a name takes
    // the new pixels. Returns the icon.
    static ui::Sprite Register(const std::string& iconName, std::vector<uint8_t> rgba);

    // The name of the silhouette of the icon `iconName`: the character's
    // shape in one soft colour, the look of a closed character.
    static std::string SilhouetteName(const std::string& iconName);

    // One skin's picture, kSize x kSize RGBA (rows top first); empty when it
    // cannot be drawn (logged).
    static std::vector<uint8_t> Draw(Renderer& renderer, const SkinCatalogue& catalogue,
                                     CharacterType type);
};

}  // namespace kivo
