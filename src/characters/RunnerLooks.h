#pragma once

#include "store/CharacterType.h"

namespace kivo {

class Animator;
class GameObject;

// The skin a racer shows, as its Character and CharacterMovement take it.
struct RunnerLooks {
    Animator* animator = nullptr;
    GameObject* skin = nullptr;
};

// Gives a racer being built (its root at its feet) the shipped skin of `type`
// on `skinLayer` and a CharacterVFX with that skin's death burst and the
// pooled death effects, and its name tag (PlayerInfo). With `allSkins` (the player's runner) every
// other skin is there too, hidden, with a CharacterSkinController to switch to it.
RunnerLooks DressRunner(GameObject& root, CharacterType type, bool allSkins, int skinLayer);

}  // namespace kivo
