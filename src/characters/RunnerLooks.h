#pragma once

#include <functional>

#include "core/CharacterType.h"

namespace kivo {

class Animator;
class GameObject;
class NewCharacterSkinController;

// Gives a racer being built its floating name tag, `height` above its feet.
// The screens own the tag; the scene that builds racers passes theirs in.
using NameTagFactory = std::function<void(GameObject& racer, float height)>;

// The skin a racer shows, as its Character and CharacterMovement take it.
struct RunnerLooks {
    Animator* animator = nullptr;
    GameObject* skin = nullptr;
};

// Gives a racer being built (its root at its feet) the shipped skin of `type`
// on `skinLayer` and a CharacterVFX with that skin's death burst and the
// pooled death effects, and its name tag from `nameTag` (none when empty). With `allSkins` (the
// player's runner) every other skin is there too, hidden, with a CharacterSkinController to
// switch to it.
RunnerLooks DressRunner(GameObject& root, CharacterType type, bool allSkins, int skinLayer,
                        const NameTagFactory& nameTag);

// Gives `root` every shipped skin, hidden, standing on its origin, and a
// NewCharacterSkinController that shows one with its opening animation (the
// reveal of a new character). Returns the controller.
NewCharacterSkinController& DressPreview(GameObject& root);

}  // namespace kivo
