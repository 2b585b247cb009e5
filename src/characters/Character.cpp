#include "characters/Character.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "characters/AIController.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterVFX.h"
#include "characters/Respawnable.h"
#include "characters/RunnerTemplates.h"
#include "characters/SkinAnimation.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "core/LevelData.h"
#include "course/DeathBox.h"
#include "course/Obstacle.h"
#include "match/GameManager.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/object/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "services/SoundManager.h"
#include "services/VibroControllerHelper.h"

namespace kivo {

namespace {

// How far below the hips' collider something still holds the ragdoll up (m).
constexpr float kRagdollSupportReach = 0.3f;
// A ragdoll released from a runner slower than this (m/s) across the ground
// tips forward about its feet at kRagdollToppleRate (rad/s): a body never
// balances on straight legs.
constexpr float kRagdollStillSpeed = 0.5f;
constexpr float kRagdollToppleRate = 0.8f;

bool IsFinished() {
    GameManager* manager = GameManager::Instance();
    return manager && manager->GetGameState() == GameState::Finished;
}

// The ragdoll has fallen from the runner's pose (simulated, or frozen where
// it came to rest); at rest in the pose its bodies detect no collisions.
bool RagdollFallen(const Rigidbody* hips) {
    return hips && hips->detectCollisions();
}

// What lies under the ragdoll's hips will not move away: the course (a
// collider without a body) or a ragdoll frozen on it.
bool LiesOnStill(const GameObject& skin, const Rigidbody& hips) {
    const Collider* trunk = hips.GetComponent<Collider>();
    if (!trunk) {
        return false;
    }
    const Bounds box = trunk->bounds();
    const int layers = ~(1 << RunnerTemplates::RUNNER_LAYER);
    for (const RaycastHit& hit : Physics::RaycastAll(
             box.center, -math::kUp, box.extents.y + kRagdollSupportReach, layers)) {
        if (hit.collider->transform().IsChildOf(skin.transform())) {
            continue;
        }
        const Rigidbody* under = hit.collider->attachedRigidbody();
        return !under || under->isFrozen();
    }
    return false;
}

// The unit vector from `from` to `to`; zero when they (nearly) coincide.
Vector3 DirectionBetween(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    float length = glm::length(d);
    return length > 0.00001f ? d / length : Vector3(0, 0, 0);
}

// The rotation about the vertical axis, in (-180, 180] degrees.
float SignedYaw(const Quaternion& rotation) {
    float yaw = math::EulerAngles(rotation).y;
    return yaw > 180 ? yaw - 360 : yaw;
}

}  // namespace

int Character::Win() {
    static const int id = Animator::StringToHash("win");
    return id;
}

Respawnable* Character::GetRespawnable() const {
    // Found before the first frame; asked earlier, look it up.
    return respawnable_ ? respawnable_.get() : GetComponent<Respawnable>();
}

Rigidbody* Character::Body() const {
    return GetComponent<Rigidbody>();
}

void Character::Start() {
    Animator* a = animator.get();
    Transform* hips = a ? a->transform().Find("Hips") : nullptr;
    if (!hips) {
        throw std::runtime_error("No hips found!");
    }
    hipsRigidBody = hips->gameObject().GetComponent<Rigidbody>();

    isBot = GetComponent<AIController>() != nullptr;
    movement = GetComponent<CharacterMovement>();
    characterVfx = GetComponent<CharacterVFX>();
    characterCollider = GetComponent<CapsuleCollider>();
    respawnable_ = GetComponent<Respawnable>();

    SetRagdollEnabled(false);
    if (Respawnable* r = respawnable_.get()) {
        r->SetRespawnEnabled(true);
    }
    GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
        GameLoopEvent::GameStarted, {this, &Character::OnGameStarted}, true);
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Subscribe(
        LevelSystemEvent::BotLevelCompleted, {this, &Character::OnBotLevelCompleted}, true);
}

void Character::FixedUpdate() {
    if (isActive && transform().position().y < settings.deathHeight) {
        Die(DeathType::Fall);
        return;
    }
    SettleRagdoll();
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        return;
    }
    // Before the first course there is no length to divide by.
    float progress = 0;
    if (manager->distanceToFinish > 0) {
        progress = std::clamp(transform().position().z / manager->distanceToFinish, 0.0f, 1.0f);
    }
    manager->UpdateProgress(this, progress);
}

// A fallen ragdoll that has barely moved for kRagdollRestSeconds settles
// whole: its jointed limbs would otherwise keep stirring each other, and
// every ragdoll of a pile with them, for good. Lying on the course (or on a
// ragdoll frozen there) it is frozen where it lies: kinematic, it leaves the
// simulation and sleeps, and what falls on it still lands on it; whatever
// moving reaches it (an obstacle, a body pushing in, the ragdoll under it
// thawing) thaws it whole, and it settles again. On anything
// that may move away (a loose piece) it is put to sleep instead, and wakes
// when that moves or something hits it.
void Character::SettleRagdoll() {
    Rigidbody* hips = hipsRigidBody.get();
    GameObject* skin = ragdoll.get();
    if (!RagdollFallen(hips) || !skin || hips->isKinematic() || hips->IsSleeping()) {
        ragdollRest_ = 0;
        return;
    }
    const std::vector<Ref<Rigidbody>>& bodies = RagdollBodies(*skin);
    const bool still = std::all_of(bodies.begin(), bodies.end(), [](const Ref<Rigidbody>& b) {
        return glm::length(b->velocity()) < kRagdollRestSpeed;
    });
    ragdollRest_ = still ? ragdollRest_ + Time::fixedDeltaTime() : 0;
    if (ragdollRest_ < kRagdollRestSeconds) {
        return;
    }
    ragdollRest_ = 0;
    const bool onStill = LiesOnStill(*skin, *hips);
    for (const Ref<Rigidbody>& b : bodies) {
        if (onStill) {
            b->Freeze();
        } else {
            b->Sleep();
        }
    }
}

// Found again for another skin or when one of them is gone.
const std::vector<Ref<Rigidbody>>& Character::RagdollBodies(GameObject& skin) {
    if (ragdollBodiesOf_.get() != &skin ||
        std::any_of(ragdollBodies_.begin(), ragdollBodies_.end(),
                    [](const Ref<Rigidbody>& b) { return !b; })) {
        ragdollBodies_.clear();
        for (Rigidbody* b : skin.GetComponentsInChildren<Rigidbody>()) {
            ragdollBodies_.emplace_back(b);
        }
        ragdollBodiesOf_ = &skin;
    }
    return ragdollBodies_;
}

void Character::OnTriggerEnter(Collider& other) {
    if (other.gameObject().GetComponent<DeathBox>()) {
        Die(DeathType::Fall);
    }
}

void Character::OnCollisionEnter(const Collision& collision) {
    if (!isActive && !IsFinished()) {
        return;
    }
    GameObject* other = collision.gameObject;
    if (Obstacle* obstacle = other ? other->GetComponent<Obstacle>() : nullptr;
        obstacle && obstacle->IsDeadlyForPlayer(this)) {
        if (settings.shouldStopObstacleAnimationOnCollision) {
            if (Animator* obstacleAnimator = obstacle->GetAnimator()) {
                obstacleAnimator->SetEnabled(false);
            }
        }
        Die(DeathType::Normal);
        return;
    }
    if (!other) {
        return;
    }
    if (Character* racer = other->GetComponent<Character>()) {
        OnCharactersCollision(*racer, collision);
    } else {
        OnCosmeticObstacleCollision(collision, *other);
    }
}

void Character::OnCharactersCollision(Character& other, const Collision& collision) {
    GameManager* manager = GameManager::Instance();
    const bool otherIsPlayer = manager && manager->PlayerCharacter() == &other;
    PlayVibroOnCollision(other.gameObject().layer(), true);
    if (IsFinished()) {
        // Knocked over once: later knocks leave the fallen ragdoll as it lies.
        if (!RagdollFallen(hipsRigidBody.get())) {
            if (Animator* a = animator.get()) {
                a->SetEnabled(false);
            }
            SetRagdollEnabled(true);
        }
        return;
    }
    Rigidbody* otherBody = collision.rigidbody;
    Rigidbody* body = Body();
    if (!otherBody || !body) {
        return;
    }
    Vector3 direction = DirectionBetween(body->position(), otherBody->position());
    float ahead = glm::dot(direction, math::kForward);
    if (ahead <= 0) {
        return;
    }
    float angle = std::acos(std::min(ahead, 1.0f)) * math::kRad2Deg;
    if (otherIsPlayer && std::fabs(SignedYaw(other.transform().rotation())) >
                             settings.rotationOfCharacterThatPreventsForceApplication) {
        return;
    }
    float magnitude = angle < settings.forceAngleInDegrees
                          ? settings.forceValueOnCharacterCollision
                          : settings.angleForceValueOnCharacterCollision;
    otherBody->AddForce(direction * magnitude, ForceMode::Impulse);
}

void Character::OnCosmeticObstacleCollision(const Collision& collision, GameObject& hit) {
    if (Rigidbody* hitBody = collision.rigidbody) {
        Vector3 direction = DirectionBetween(transform().position(), hitBody->position());
        hitBody->AddForce(direction * settings.forceValueOnCollision, ForceMode::Impulse);
        if (!hitBody->isKinematic()) {
            PlayLooseBump();
            return;
        }
    }
    PlayVibroOnCollision(hit.layer(), false);
}

// A loose piece (a sponge) is shoved aside with a soft puff under the coins'
// chime, at most once per kLooseBumpInterval: pushing through a row of them
// touches each again and again.
void Character::PlayLooseBump() {
    if (isBot || Time::time() - lastLooseBump_ < kLooseBumpInterval) {
        return;
    }
    lastLooseBump_ = Time::time();
    lastKnock_ = lastLooseBump_;
    VibroControllerHelper::PlayShort();
    SoundManager::PlayGameSound(SoundLibrary::Squish(), kLooseBumpVolume);
}

// A crowd or a wall gives several contacts in a row: one knock sounds for
// them, at most once per kKnockInterval, so knocks never pile up over the mix.
void Character::PlayVibroOnCollision(int objectLayer, bool isBetweenCharacterCollision) {
    if (isBot || (!isBetweenCharacterCollision && objectLayer == TABLE_LAYER) ||
        Time::time() - lastKnock_ < kKnockInterval) {
        return;
    }
    lastKnock_ = Time::time();
    if (isBetweenCharacterCollision) {
        VibroControllerHelper::PlayLong();
        SoundManager::PlayGameSound(SoundLibrary::Hit(), kRunnerKnockVolume);
    } else {
        VibroControllerHelper::PlayShort();
        SoundManager::PlayGameSound(SoundLibrary::Hit(), kObstacleKnockVolume);
    }
}

void Character::Die(DeathType type) {
    if (!isBot) {
        VibroControllerHelper::PlayLong();
        SoundManager::PlayGameSound(SoundLibrary::Fall());
    }
    if (CharacterVFX* vfx = characterVfx.get()) {
        vfx->ShowDeathEffect(type);
    }
    Collapse();
    GameEventsSystem<GameLoopEvent, Character*>::Instance().Raise(GameLoopEvent::EndGame, this);
    isActive = false;
}

// A dead runner stops where it is and its ragdoll falls from there: the root
// holds still, so the limbs come to rest and sleep.
void Character::Collapse() {
    if (CharacterMovement* m = movement.get()) {
        m->SetIsEnabled(false);
    }
    if (Animator* a = animator.get()) {
        a->SetEnabled(false);
    }
    if (CapsuleCollider* c = characterCollider.get()) {
        c->SetEnabled(false);
    }
    // Fallen already, it lies as it fell.
    if (!RagdollFallen(hipsRigidBody.get())) {
        SetRagdollEnabled(true);
    }
    if (Rigidbody* body = Body()) {
        body->SetUseGravity(false);
        body->SetVelocity(Vector3(0, 0, 0));
    }
}

void Character::OnWin() {
    if (IsFinished()) {
        return;
    }
    if (Animator* a = animator.get()) {
        a->SetEnabled(true);
        a->SetBool(Win(), true);
    }
    if (CharacterMovement* m = movement.get()) {
        m->SetIsEnabled(false);
    }
    if (Rigidbody* body = Body()) {
        body->SetUseGravity(false);
        body->SetVelocity(Vector3(0, 0, 0));
        body->SetAngularVelocity(Vector3(0, 0, 0));
    }
    if (CapsuleCollider* c = characterCollider.get()) {
        c->SetEnabled(false);
    }
}

void Character::OnFinishReached() {
    if (Respawnable* r = GetRespawnable()) {
        r->SetRespawnEnabled(false);
    }
}

void Character::OnRespawn(const Vector3& position) {
    Animator* a = animator.get();
    if (!a) {
        return;
    }
    if (CharacterMovement* m = movement.get()) {
        m->SetIsEnabled(true);
    }
    a->SetBool(Win(), false);
    a->SetEnabled(true);
    if (CapsuleCollider* c = characterCollider.get()) {
        c->SetEnabled(true);
    }
    SetRagdollEnabled(false);
    isActive = true;
    if (GameObject* skin = ragdoll.get()) {
        skin->transform().SetPositionAndRotation(position, transform().rotation());
    }
    if (Rigidbody* hips = hipsRigidBody.get()) {
        hips->SetPosition(position);
        hips->SetRotation(math::Identity());
        hips->SetVelocity(Vector3(0, 0, 0));
    }
}

void Character::OnPreDestroy() {
    GameEventsSystem<GameLoopEvent, bool>::Instance().UnSubscribe(
        GameLoopEvent::GameStarted, {this, &Character::OnGameStarted});
}

void Character::SetRagdollEnabled(GameObject& object, bool isEnabled) {
    for (Rigidbody* body : object.GetComponentsInChildren<Rigidbody>(true)) {
        body->SetDetectCollisions(isEnabled);
        body->SetIsKinematic(!isEnabled);
    }
}

void Character::SetRagdollEnabled(bool isEnabled) {
    ragdollBodiesOf_.reset();  // found afresh for the next fall
    if (GameObject* skin = ragdoll.get()) {
        // The ragdoll falls from the pose of this moment, drawn or not.
        if (SkinAnimation* animation = isEnabled ? skin->GetComponent<SkinAnimation>() : nullptr) {
            animation->WritePose();
        }
        SetRagdollEnabled(*skin, isEnabled);
        if (isEnabled) {
            ReleaseRagdoll(*skin);
        }
    }
}

// The limbs take the runner's motion of this moment; a runner standing still
// tips over forward about its feet (each limb moving as its collider's middle).
void Character::ReleaseRagdoll(GameObject& skin) {
    const Rigidbody* body = Body();
    const Vector3 velocity = body ? body->velocity() : Vector3(0);
    Vector3 turn(0);
    if (glm::length(Vector3(velocity.x, 0, velocity.z)) < kRagdollStillSpeed) {
        Vector3 facing = transform().forward();
        facing.y = 0;
        if (glm::length(facing) > 1e-3f) {
            turn = glm::cross(math::kUp, glm::normalize(facing)) * kRagdollToppleRate;
        }
    }
    const Vector3 feet = transform().position();
    for (Rigidbody* limb : skin.GetComponentsInChildren<Rigidbody>(true)) {
        const Collider* shape = limb->GetComponent<Collider>();
        const Vector3 middle = shape ? shape->bounds().center : limb->position();
        limb->SetVelocity(velocity + glm::cross(turn, middle - feet));
        limb->SetAngularVelocity(turn);
    }
}

void Character::UpdateRagdoll(GameObject* newRagdoll) {
    ragdoll = newRagdoll;
}

void Character::SetIsActive(bool value) {
    isActive = value;
    if (Animator* a = animator.get()) {
        a->SetEnabled(false);
    }
    if (CharacterMovement* m = movement.get()) {
        m->SetIsEnabled(value);
    }
}

void Character::OnGameStarted(bool) {
    characterStartPosition = transform().position().z;
}

void Character::OnBotLevelCompleted(Character* character) {
    if (character == this) {
        OnFinishReached();
    }
}

}  // namespace kivo
