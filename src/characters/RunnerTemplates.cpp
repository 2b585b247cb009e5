#include "characters/RunnerTemplates.h"

#include <string>

#include "characters/AIController.h"
#include "characters/Character.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterVFX.h"
#include "characters/InputController.h"
#include "match/Respawnable.h"
#include "platform/object/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

namespace {

constexpr float kCapsuleRadius = 0.5f;
constexpr float kCapsuleHeight = 2;

// One ragdoll part: a body of `mass` at `position` (in its parent's space)
// with a box or capsule of the given size around `center`.
Rigidbody& Part(GameObject& parent, const char* name, const Vector3& position, float mass) {
    GameObject& part = parent.CreateChild(name);
    part.SetLayer(RunnerTemplates::RAGDOLL_LAYER);
    part.transform().SetLocalPosition(position);
    Rigidbody& body = part.AddComponent<Rigidbody>();
    body.SetMass(mass);
    body.SetIsKinematic(true);
    body.SetDetectCollisions(false);
    return body;
}

void AddBox(Rigidbody& body, const Vector3& size, const Vector3& center) {
    auto& box = body.gameObject().AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetCenter(center);
}

void AddCapsule(Rigidbody& body, float radius, float height, const Vector3& center) {
    auto& capsule = body.gameObject().AddComponent<CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    capsule.SetCenter(center);
}

// A ball joint to `parent` at the part's origin, twisting about `axis`.
void Ball(Rigidbody& part, Rigidbody& parent, const Vector3& axis, float twist, float swing) {
    auto& joint = part.gameObject().AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&parent);
    joint.SetAxis(axis);
    joint.SetLimits(twist, swing, swing);
}

void Hinge(Rigidbody& part, Rigidbody& parent, float minDegrees, float maxDegrees) {
    auto& joint = part.gameObject().AddComponent<HingeJoint>();
    joint.SetConnectedBody(&parent);
    joint.SetAxis(math::kRight);
    joint.SetLimits(minDegrees, maxDegrees);
    joint.SetUseLimits(true);
}

// The placeholder skin: a round body on two legs with two arms and a head,
// about two units tall, its hips at the runner's origin.
Animator& BuildSkin(GameObject& root) {
    GameObject& skin = root.CreateChild("Skin");
    skin.SetLayer(RunnerTemplates::RAGDOLL_LAYER);
    Animator& animator = skin.AddComponent<Animator>();
    animator.AddState("Idle");
    animator.AddState("Run");
    animator.AddState("Win");
    animator.AddTransition("", "Win", "win", true);
    animator.AddTransition("Win", "Idle", "win", false);
    animator.AddTransition("Idle", "Run", "isRunning", true);
    animator.AddTransition("Run", "Idle", "isRunning", false);

    Rigidbody& hips = Part(skin, "Hips", {0, 0, 0}, 0.3f);
    AddBox(hips, {0.7f, 0.35f, 0.45f}, {0, 0.75f, 0});
    Rigidbody& body = Part(hips.gameObject(), "Body", {0, 0.95f, 0}, 0.4f);
    AddCapsule(body, 0.42f, 0.9f, {0, 0.35f, 0});
    Ball(body, hips, math::kUp, 15, 25);
    Rigidbody& head = Part(body.gameObject(), "Head", {0, 0.8f, 0}, 0.15f);
    AddCapsule(head, 0.25f, 0.5f, {0, 0.22f, 0});
    Ball(head, body, math::kUp, 30, 35);
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        Rigidbody& arm =
            Part(body.gameObject(), left ? "LeftArm" : "RightArm", {side * 0.45f, 0.5f, 0}, 0.08f);
        AddCapsule(arm, 0.1f, 0.6f, {0, -0.25f, 0});
        Ball(arm, body, math::kUp, 20, 70);
        Rigidbody& leg =
            Part(hips.gameObject(), left ? "LeftLeg" : "RightLeg", {side * 0.2f, 0.6f, 0}, 0.1f);
        AddCapsule(leg, 0.12f, 0.6f, {0, -0.3f, 0});
        Ball(leg, hips, math::kUp, 10, 40);
        Rigidbody& foot =
            Part(leg.gameObject(), left ? "LeftFoot" : "RightFoot", {0, -0.55f, 0.05f}, 0.04f);
        AddBox(foot, {0.18f, 0.08f, 0.3f}, {0, 0, 0.05f});
        Hinge(foot, leg, -30, 30);
    }
    return animator;
}

// What the player's runner and the bots share.
Character& BuildRunner(GameObject& root, CharacterType type) {
    root.SetLayer(RunnerTemplates::RUNNER_LAYER);
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetMass(1);
    body.SetDrag(0.5f);
    body.SetConstraints(RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationZ);
    auto& capsule = root.AddComponent<CapsuleCollider>();
    capsule.SetRadius(kCapsuleRadius);
    capsule.SetHeight(kCapsuleHeight);
    capsule.SetCenter({0, kCapsuleHeight / 2, 0});

    Animator& animator = BuildSkin(root);

    Character& character = root.AddComponent<Character>();
    character.characterType = type;
    character.animator = &animator;
    character.ragdoll = &animator.gameObject();
    character.forceValueOnCollision = 4;
    character.forceValueOnCharacterCollision = 5;
    character.angleForceValueOnCharacterCollision = 4;

    CharacterMovement& movement = root.AddComponent<CharacterMovement>();
    movement.forwardSpeed = RunnerTemplates::kForwardSpeed;
    movement.rotationSpeed = 5;
    movement.maxPositionOffset = RunnerTemplates::kMaxPositionOffset;
    movement.maxCharacterSpeed = RunnerTemplates::kMaxCharacterSpeed;
    movement.animator = &animator;

    root.AddComponent<CharacterVFX>();
    root.AddComponent<Respawnable>().tableWidth = 7;
    return character;
}

}  // namespace

RunnerTemplates::RunnerTemplates() {
    player_.characterType = CharacterType::Pepper;
    player_.objectTemplate = {"Player",
                              [](GameObject& root) { BuildPlayer(root, CharacterType::Pepper); }};
    for (CharacterType type : EnumValues<CharacterType>()) {
        if (type == CharacterType::NONE) {
            continue;
        }
        CharacterTemplate& bot = bots_.emplace_back();
        bot.characterType = type;
        bot.objectTemplate = {"Bot" + EnumName(type),
                              [type](GameObject& root) { BuildBot(root, type); }};
    }
}

std::vector<const CharacterTemplate*> RunnerTemplates::Bots() const {
    std::vector<const CharacterTemplate*> out;
    for (const CharacterTemplate& bot : bots_) {
        out.push_back(&bot);
    }
    return out;
}

void RunnerTemplates::BuildPlayer(GameObject& root, CharacterType type) {
    BuildRunner(root, type);
    root.AddComponent<InputController>();
}

void RunnerTemplates::BuildBot(GameObject& root, CharacterType type) {
    BuildRunner(root, type);
    AIController& driver = root.AddComponent<AIController>();
    driver.speedModifiers = {0.85f, 1.0f, 1.1f};
    driver.maxHorizontalInput = 0.7f;
    driver.shouldPreferRunningInTheCenter = true;
    driver.speedToCenter = 5;
}

void RunnerTemplates::SetUpLayers(PhysicsWorld& world) {
    world.IgnoreLayerCollision(RUNNER_LAYER, RAGDOLL_LAYER);
}

}  // namespace kivo
