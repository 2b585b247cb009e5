#pragma once

#include <memory>

#include "characters/SkinDesign.h"
#include "platform/object/Component.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Ref.h"

namespace kivo {

class Animator;
class GameObject;
class ParticleSystem;
class Rigidbody;

// On the root of every skin copy: which character it shows and its parts the
// racer needs (animation controller, Hips body, death effect).
class CharacterSkin : public Component {
  public:
    CharacterType type = CharacterType::NONE;
    Ref<Animator> animator;
    Ref<Rigidbody> hips;
    Ref<ParticleSystem> deathFx;
};

// Builds a runner skin from its design:
//
//   Skin_<Type>   CharacterSkin, Animator (Idle, Run, Win, Opening), SkinAnimation
//     Hips        Rigidbody + collider (the ragdoll's trunk), the body parts, Face
//       ArmR, ArmL, LegR, LegL   Rigidbody, CapsuleCollider, CharacterJoint to Hips
//     DeathFx     ParticleSystem: a burst in the skin's death colour
//
// The ragdoll starts disabled (kinematic, no collisions). The skin stands with
// its soles at its origin, where the Hips body is, and is Height() tall: a
// runner whose origin is at its feet puts its skin at its own origin.
class SkinBuilder {
  public:
    // The template's name is "Skin_" followed by the character's name.
    static ObjectTemplate Build(std::shared_ptr<const SkinDesign> design);
    // Fills `root` (a new, empty object) with the skin.
    static CharacterSkin& BuildInto(GameObject& root, const SkinDesign& design);
    // The skins' animation controller: Idle (entry) and Run on "isRunning",
    // Win on "win", Opening on "isOpenning".
    static void AddStates(Animator& animator);
};

}  // namespace kivo
