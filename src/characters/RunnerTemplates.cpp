/*
 * Assembles complete racers from components and wraps the recipes as object templates, one for the
 * player and one per character for the bots. The constructor only stores the recipes; running one
 * calls BuildPlayer or BuildBot on a root object. Both go through BuildRunner for body, looks,
 * movement and respawning, then add the component that drives the racer. SetUpLayers has to be
 * applied to the physics world so that runner and ragdoll layers ignore each other.
 */
#include "characters/RunnerTemplates.h"

#include <string>

#include "characters/AIController.h"
#include "characters/Character.h"
#include "characters/CharacterMovement.h"
#include "characters/InputController.h"
#include "characters/Respawnable.h"
#include "characters/RunnerLooks.h"
#include "platform/object/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

namespace {

constexpr float kCapsuleRadius = 0.5f;
constexpr float kCapsuleHeight = 2;

// What the player's runner and the bots share.
Character& BuildRunner(GameObject& root, CharacterType type, bool isPlayer,
                       const NameTagFactory& nameTag) {
    root.SetLayer(RunnerTemplates::RUNNER_LAYER);
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetMass(1);
    body.SetDrag(0.5f);
    // With tilting about x and z frozen the capsule stays upright, while turning about the
    // vertical axis remains free for steering.
    body.SetConstraints(RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationZ);
    auto& capsule = root.AddComponent<CapsuleCollider>();
    capsule.SetRadius(kCapsuleRadius);
    capsule.SetHeight(kCapsuleHeight);
    // The root's origin is at the feet, so the centre is raised by half the height: a height of 2
    // gives a centre at 1 and a capsule from 0 to 2.
    capsule.SetCenter({0, kCapsuleHeight / 2, 0});

    // The player's runner carries every skin to switch between; a bot its own.
    const RunnerLooks looks =
        DressRunner(root, type, isPlayer, RunnerTemplates::RAGDOLL_LAYER, nameTag);
    // Character and CharacterMovement below share this animator, which belongs to the visible
    // skin, so the skin has to be built before them.
    Animator& animator = *looks.animator;

    Character& character = root.AddComponent<Character>();
    character.settings.characterType = type;
    character.animator = &animator;
    character.ragdoll = looks.skin;
    character.settings.forceValueOnCollision = 4;
    character.settings.forceValueOnCharacterCollision = 5;
    character.settings.angleForceValueOnCharacterCollision = 4;

    CharacterMovement& movement = root.AddComponent<CharacterMovement>();
    movement.settings.forwardSpeed = RunnerTemplates::kForwardSpeed;
    movement.settings.rotationSpeed = 5;
    movement.settings.maxPositionOffset = RunnerTemplates::kMaxPositionOffset;
    movement.settings.maxCharacterSpeed = RunnerTemplates::kMaxCharacterSpeed;
    movement.animator = &animator;

    // Narrows the lateral respawn range from the default 15 to 6 units either side of the middle.
    root.AddComponent<Respawnable>().settings.tableWidth = 6;
    return character;
}

}  // namespace

RunnerTemplates::RunnerTemplates(const NameTagFactory& nameTag) {
    player_.characterType = CharacterType::Pepper;
    // The name tag factory is captured by value, because the recipe can run long after the
    // constructor's argument is gone.
    player_.objectTemplate = {"Player", [nameTag](GameObject& root) {
                                  BuildPlayer(root, CharacterType::Pepper, nameTag);
                              }};
    for (CharacterType type : EnumValues<CharacterType>()) {
        if (type == CharacterType::NONE) {
            continue;
        }
        // The loop variable is captured by value too, giving each bot recipe its own character.
        CharacterTemplate& bot = bots_.emplace_back();
        bot.characterType = type;
        bot.objectTemplate = {"Bot" + EnumName(type),
                              [type, nameTag](GameObject& root) { BuildBot(root, type, nameTag); }};
    }
}

std::vector<const CharacterTemplate*> RunnerTemplates::Bots() const {
    std::vector<const CharacterTemplate*> out;
    for (const CharacterTemplate& bot : bots_) {
        // The pointers lead into bots_, so they are valid only while this RunnerTemplates exists.
        // The vector itself belongs to the caller.
        out.push_back(&bot);
    }
    return out;
}

void RunnerTemplates::BuildPlayer(GameObject& root, CharacterType type,
                                  const NameTagFactory& nameTag) {
    BuildRunner(root, type, true, nameTag);
    root.AddComponent<InputController>();
}

void RunnerTemplates::BuildBot(GameObject& root, CharacterType type,
                               const NameTagFactory& nameTag) {
    BuildRunner(root, type, false, nameTag);
    AIController& driver = root.AddComponent<AIController>();
    driver.speedModifiers = {0.95f, 1.01f, 1.12f};
    driver.minSecodnsToStayBeforeObstacle = 0.5f;
    driver.maxSecodnsToStayBeforeObstacle = 1.5f;
    driver.maxHorizontalInput = 0.7f;
    driver.shouldPreferRunningInTheCenter = true;
    driver.speedToCenter = 5;
}

void RunnerTemplates::SetUpLayers(PhysicsWorld& world) {
    // Without this a ragdoll would collide with the capsule that encloses it.
    world.IgnoreLayerCollision(RUNNER_LAYER, RAGDOLL_LAYER);
}

}  // namespace kivo
