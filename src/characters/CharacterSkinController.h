#pragma once

#include <vector>

#include "core/CharacterType.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

class Animator;
class Character;
class CharacterMovement;
class CharacterVFX;
class ParticleSystem;

// One skin a runner can wear.
struct CharacterSkinData {
    CharacterType type = CharacterType::NONE;
    Ref<Animator> animator;
    // The skin's root, which holds the ragdoll's bodies.
    Ref<GameObject> ragdoll;
    Ref<ParticleSystem> deathFx;
};

// Dresses the player's runner in the character the player selects in the
// store: shows that skin, hands its animation controller, ragdoll and death
// effect to the runner and respawns the runner where it stands. Bots keep
// the skin of their template.
class CharacterSkinController : public Component {
  public:
    std::vector<CharacterSkinData> skinsData;
    Ref<CharacterVFX> characterVfx;
    Ref<CharacterMovement> characterMovement;
    Ref<Character> character;
    Ref<GameObject> currentSkin;
    Ref<Animator> currentAnimator;

    Character* GetCharacter() const { return character.get(); }
    void SetCharacter(Character* value);
    Animator* CurrentAnimator() const { return currentAnimator.get(); }
    void SetCurrentAnimator(Animator* value);

    // Switches to the skin of `type`; a type without a skin changes nothing.
    void ApplySkinForType(CharacterType type);

    void Awake() override;

  protected:
    // After a switch, with the new skin's root: its ragdoll rests.
    virtual void OnSkinApplied(GameObject& ragdoll);
};

// The character preview: switches like the runner's controller, then plays
// the opening animation.
class NewCharacterSkinController : public CharacterSkinController {
  protected:
    void OnSkinApplied(GameObject& ragdoll) override;
};

}  // namespace kivo
