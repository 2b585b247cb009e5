/*
 * Dresses a racer or a preview object by building catalogue skins as children of its root and
 * wiring up the components that show them. Both functions walk the shipped catalogue, build each
 * skin through SkinBuilder and collect the parts a skin controller needs to switch between them.
 * DressRunner leaves one skin visible and returns its animator and object for the racer's other
 * components; DressPreview leaves all of them hidden.
 */
#include "characters/RunnerLooks.h"

#include <algorithm>
#include <stdexcept>

#include "characters/CharacterSkinController.h"
#include "characters/CharacterVFX.h"
#include "characters/DeathEffects.h"
#include "characters/SkinBuilder.h"
#include "characters/SkinCatalogue.h"
#include "platform/base/Enum.h"
#include "platform/object/Animator.h"
#include "platform/object/GameObject.h"

namespace kivo {

RunnerLooks DressRunner(GameObject& root, CharacterType type, bool allSkins, int skinLayer,
                        const NameTagFactory& nameTag) {
    const SkinCatalogue& catalogue = SkinCatalogue::Shipped();
    // Checked before any child is created, so an unknown type throws with the root still
    // untouched.
    if (!catalogue.Find(type)) {
        throw std::invalid_argument("No skin for " + EnumName(type));
    }
    RunnerLooks looks;
    CharacterSkin* shown = nullptr;
    std::vector<CharacterSkinData> skins;
    for (const auto& design : catalogue.skins()) {
        if (!allSkins && design->type != type) {
            continue;
        }
        GameObject& object = root.CreateChild("Skin_" + EnumName(design->type));
        CharacterSkin& skin =
            SkinBuilder::BuildInto(object, *design, *catalogue.Meshes(design->type));
        object.SetLayerRecursively(skinLayer);
        skins.push_back({design->type, skin.animator, &object, skin.deathFx});
        if (design->type == type) {
            // The visible skin need not come first in the catalogue, so it is remembered here and
            // used after the loop.
            shown = &skin;
        } else {
            object.SetActive(false);
        }
    }
    looks.animator = shown->animator.get();
    looks.skin = &shown->gameObject();

    CharacterVFX& vfx = root.AddComponent<CharacterVFX>();
    vfx.SetDeathVFX(shown->deathFx.get());
    vfx.deathEffectsData = RacerDeathEffects();
    // The name tag floats above the tallest skin.
    if (nameTag) {
        // Measured over the whole catalogue even when the racer carries one skin, so tags float
        // equally high on all racers and stay put when the player switches skins. A tallest skin
        // of 2 units puts the tag at 2.45.
        float height = 0;
        for (const auto& design : catalogue.skins()) {
            height = std::max(height, design->Height());
        }
        nameTag(root, height + 0.45f);
    }

    if (allSkins) {
        CharacterSkinController& controller = root.AddComponent<CharacterSkinController>();
        // The list is moved away here, so nothing below may read it.
        controller.skinsData = std::move(skins);
        controller.currentSkin = looks.skin;
        controller.currentAnimator = looks.animator;
    }
    return looks;
}

NewCharacterSkinController& DressPreview(GameObject& root) {
    const SkinCatalogue& catalogue = SkinCatalogue::Shipped();
    std::vector<CharacterSkinData> skins;
    for (const auto& design : catalogue.skins()) {
        GameObject& object = root.CreateChild("Skin_" + EnumName(design->type));
        CharacterSkin& skin =
            SkinBuilder::BuildInto(object, *design, *catalogue.Meshes(design->type));
        skins.push_back({design->type, skin.animator, &object, skin.deathFx});
        object.SetActive(false);
    }
    NewCharacterSkinController& controller = root.AddComponent<NewCharacterSkinController>();
    controller.skinsData = std::move(skins);
    return controller;
}

}  // namespace kivo
