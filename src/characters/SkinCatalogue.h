#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/SkinDesign.h"
#include "platform/object/ObjectTemplate.h"

namespace kivo {
struct SkinMeshes;
}

namespace kivo {

// The runner skins of assets/characters.json, one for each of the seventeen
// characters, with an object template per skin (SkinBuilder).
//
// The file is {"palette": {...}, "skins": [...]}. A skin names its character
// ("type"), a palette of named colours on top of the file's palette, its death
// effect colour, the Hips collider, its body parts (primitive shapes), its face
// and its limbs. A colour is a palette name or "#rrggbb". A skin with
// "variantOf" is an earlier skin in other colours: it gives only its palette,
// death colour and description. Faults name the file, the JSON path and what
// is wrong (AssetError).
class SkinCatalogue {
  public:
    static SkinCatalogue Parse(const std::string& text, const std::string& file);
    static SkinCatalogue Load(const std::filesystem::path& file);
    // assets/characters.json, loaded on first use and kept for the run.
    static const SkinCatalogue& Shipped();

    // In file order.
    const std::vector<std::shared_ptr<const SkinDesign>>& skins() const { return skins_; }
    // Null when the catalogue has no skin for `type`.
    const SkinDesign* Find(CharacterType type) const;
    // The skin's object template; null when there is no skin for `type`.
    const ObjectTemplate* Template(CharacterType type) const;
    // The skin's merged meshes (SkinBuilder); null when there is no skin for `type`.
    const SkinMeshes* Meshes(CharacterType type) const;
    // A hash of what the file says about the skin (its entry, the entry it is
    // a variant of, the file's palette): it changes when the skin's look may
    // have. 0 when there is no skin for `type`.
    uint64_t ContentKey(CharacterType type) const;

  private:
    std::vector<std::shared_ptr<const SkinDesign>> skins_;
    std::map<CharacterType, std::shared_ptr<const SkinMeshes>> meshes_;
    std::map<CharacterType, std::shared_ptr<const ObjectTemplate>> templates_;
    std::map<CharacterType, uint64_t> contentKeys_;
};

}  // namespace kivo
