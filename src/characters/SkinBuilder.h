#pragma once

#include <memory>
#include <vector>

#include "characters/SkinDesign.h"
#include "platform/object/Component.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Ref.h"
#include "platform/render/Material.h"

namespace kivo {

class Animator;
class GameObject;
class Mesh;
class ParticleSystem;
class Rigidbody;

// A skin's meshes, merged per body (the Hips and each limb, in SkinAnimation's
// bone order) and per material: generated once per design and shared by
// every copy.
struct SkinMeshes {
    struct Group {
        std::shared_ptr<const Mesh> mesh;
        Material material;
        bool castShadows = true;
    };
    std::vector<Group> bones[5];
};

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
//     Hips        Rigidbody + collider (the ragdoll's trunk), the body and face meshes
//       ArmR, ArmL, LegR, LegL   Rigidbody, CapsuleCollider, CharacterJoint to Hips,
//                                the limb, hand or shoe meshes
//     DeathFx     ParticleSystem: a burst in the skin's death colour
//
// The ragdoll starts disabled (kinematic, no collisions). The skin stands with
// its soles at its origin, where the Hips body is, and is Height() tall: a
// runner whose origin is at its feet puts its skin at its own origin.
class SkinBuilder {
  public:
    // The template's name is "Skin_" followed by the character's name.
    static ObjectTemplate Build(std::shared_ptr<const SkinDesign> design,
                                std::shared_ptr<const SkinMeshes> meshes);
    // The design's merged meshes.
    static std::shared_ptr<const SkinMeshes> Meshes(const SkinDesign& design);
    // Fills `root` (a new, empty object) with the skin.
    static CharacterSkin& BuildInto(GameObject& root, const SkinDesign& design,
                                    const SkinMeshes& meshes);
    // The skins' animation controller: Idle (entry) and Run on "isRunning",
    // Win on "win", Opening on "isOpenning".
    static void AddStates(Animator& animator);
};

}  // namespace kivo
