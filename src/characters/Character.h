#pragma once

#include <vector>

#include "characters/IRespanable.h"
#include "core/CharacterType.h"
#include "core/DeathType.h"
#include "platform/base/Math.h"
#include "platform/object/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class CapsuleCollider;
class CharacterMovement;
class CharacterVFX;
class GameObject;
class Respawnable;
class Rigidbody;
struct Collision;

// Character's tuning values; a scene reads them from its tuning file's "Character" section.
struct CharacterSettings {
    CharacterType characterType = CharacterType::Pepper;
    // A deadly obstacle that kills this racer also stops its animation.
    bool shouldStopObstacleAnimationOnCollision = false;
    float deathHeight = -5;
    // Impulse on a loose body the racer runs into.
    float forceValueOnCollision = 300;
    // Impulses on a racer ahead: hit within forceAngleInDegrees of straight
    // ahead, and at a wider angle.
    float forceValueOnCharacterCollision = 300;
    float angleForceValueOnCharacterCollision = 300;
    float forceAngleInDegrees = 30;
    // A player's runner turned further than this (degrees, about the vertical)
    // is not pushed by a bot.
    float rotationOfCharacterThatPreventsForceApplication = 60;

    template <typename Fields>
    void Describe(Fields& field) {
        field("characterType", characterType);
        field("shouldStopObstacleAnimationOnCollision", shouldStopObstacleAnimationOnCollision);
        field("deathHeight", deathHeight);
        field("forceValueOnCollision", forceValueOnCollision);
        field("forceValueOnCharacterCollision", forceValueOnCharacterCollision);
        field("angleForceValueOnCharacterCollision", angleForceValueOnCharacterCollision);
        field("forceAngleInDegrees", forceAngleInDegrees);
        field("rotationOfCharacterThatPreventsForceApplication",
              rotationOfCharacterThatPreventsForceApplication);
    }
};

// One racer on the course: the player's runner or a bot. Dies when it falls
// below its death height, enters a death box or touches a deadly obstacle;
// pushes what it runs into; reports its progress along the course to the
// standings every physics step; plays the victory pose; and restores itself
// after the respawn logic has put it back on the course.
class Character final : public Component, public IRespanable {
  public:
    // Physics layer of the course surface.
    static constexpr int TABLE_LAYER = 11;
    // Knocks against another runner and against an obstacle, the sound of
    // shoving a loose piece (a sponge), and the shortest times between two.
    static constexpr float kRunnerKnockVolume = 0.6f;
    static constexpr float kObstacleKnockVolume = 0.5f;
    static constexpr float kLooseBumpVolume = 0.4f;
    static constexpr float kKnockInterval = 0.2f;
    static constexpr float kLooseBumpInterval = 0.3f;
    // A fallen ragdoll whose bodies all stay below this speed (m/s) for this
    // long is put to sleep.
    static constexpr float kRagdollRestSpeed = 0.3f;
    static constexpr float kRagdollRestSeconds = 1.5f;
    // The bool animation parameter "win".
    static int Win();

    CharacterSettings settings;
    Ref<Animator> animator;
    // The skin's root; every body in it and below is part of the ragdoll.
    Ref<GameObject> ragdoll;
    Ref<CapsuleCollider> characterCollider;
    // The racer's z at the last GameLoopEvent::GameStarted.
    float characterStartPosition = 0;
    Ref<CharacterMovement> movement;
    Ref<CharacterVFX> characterVfx;
    Ref<Rigidbody> hipsRigidBody;
    bool isBot = false;
    bool isActive = true;

    void Die(DeathType type);
    void OnWin();
    // A bot that completed the level is not respawned any more.
    void OnFinishReached();
    void OnRespawn(const Vector3& position) override;
    // Drops this racer's game-start handler; called before a bot is destroyed.
    void OnPreDestroy();

    // For every body in `object` and below: collisions on and simulated when
    // enabled, collisions off and kinematic otherwise.
    static void SetRagdollEnabled(GameObject& object, bool isEnabled);
    void SetRagdollEnabled(bool isEnabled);
    void UpdateAnimator(Animator* newAnimator) { animator = newAnimator; }
    void UpdateRagdoll(GameObject* newRagdoll);

    bool IsActive() const { return isActive; }
    void SetIsActive(bool value);
    CharacterType GetCharacterType() const { return settings.characterType; }
    void SetCharacterType(CharacterType type) { settings.characterType = type; }
    bool IsBotController() const { return isBot; }
    void SetIsBotController(bool value) { isBot = value; }
    Respawnable* GetRespawnable() const;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    void OnGameStarted(bool);
    void OnBotLevelCompleted(Character* character);
    void OnCharactersCollision(Character& other, const Collision& collision);
    void Collapse();
    void ReleaseRagdoll(GameObject& skin);
    void SettleRagdoll();
    const std::vector<Ref<Rigidbody>>& RagdollBodies(GameObject& skin);
    void OnCosmeticObstacleCollision(const Collision& collision, GameObject& hit);
    void PlayVibroOnCollision(int objectLayer, bool isBetweenCharacterCollision);
    void PlayLooseBump();
    Rigidbody* Body() const;

    float lastLooseBump_ = -1e9f;
    float lastKnock_ = -1e9f;
    float ragdollRest_ = 0;  // seconds the fallen ragdoll has lain still
    // The bodies of the skin below `ragdoll`, as SettleRagdoll last found them.
    std::vector<Ref<Rigidbody>> ragdollBodies_;
    Ref<GameObject> ragdollBodiesOf_;

    Ref<Respawnable> respawnable_;
};

}  // namespace kivo
