/*
 * Switches the camera between trailing the player's runner and gliding to the finish view, with
 * isAnimated telling which one Update serves. Event handlers change the mode by enabling
 * FollowTransform or LookAtTarget. The glide ends by raising OnWinAnimationCameraEnd, and
 * ContinueGame brings trailing back. Between the player's EndGame and CharacterRespawned the
 * follower is off, which also stops the tilt.
 */
#include "match/CameraManager.h"

#include <algorithm>

#include "characters/Character.h"
#include "characters/FollowTransform.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "core/LevelData.h"
#include "match/GameManager.h"
#include "match/LookAtTarget.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "screens/UIEvent.h"

namespace kivo {

void CameraManager::Start() {
    lookAtTarget = GetComponent<LookAtTarget>();
    followTransform = GetComponent<FollowTransform>();
    cam = GetComponent<Camera>();
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Subscribe(
        LevelSystemEvent::LevelCompleted, {this, &CameraManager::OnLevelCompleted}, true);
    GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
        GameLoopEvent::ContinueGame, {this, &CameraManager::OnContinueGame}, true);
    auto& racers = GameEventsSystem<GameLoopEvent, Character*>::Instance();
    racers.Subscribe(GameLoopEvent::EndGame, {this, &CameraManager::OnEndGame}, true);
    racers.Subscribe(GameLoopEvent::CharacterRespawned,
                     {this, &CameraManager::OnCharacterRespawned}, true);
    // Applied in full, so the first frames do not ease in from the authored rotation.
    Tilt(true);
}

Quaternion CameraManager::TrailingRotation() const {
    const FollowTransform* follow = followTransform.get();
    const Quaternion race = follow ? follow->startQuaternion : transform().rotation();
    GameManager* manager = GameManager::Instance();
    const bool menu = manager && manager->GetGameState() == GameState::WaitingToStart;
    // Multiplying on the right tilts about the camera's own x axis, whichever way the race view
    // faces.
    return menu ? race * math::Euler(settings.menuTiltDegrees, 0, 0) : race;
}

void CameraManager::Tilt(bool atOnce) {
    FollowTransform* follow = followTransform.get();
    if (!follow || !follow->enabled()) {
        return;
    }
    // A share of the turn still left: tiltSpeed 4 and a frame of 0.02 s give 8 percent.
    const float t = atOnce ? 1 : Time::deltaTime() * settings.tiltSpeed;
    transform().SetRotation(math::Slerp(transform().rotation(), TrailingRotation(), t));
}

bool CameraManager::IsPlayer(const Character* character) {
    GameManager* manager = GameManager::Instance();
    return character && manager && character == manager->PlayerCharacter();
}

void CameraManager::OnEndGame(Character* character) {
    FollowTransform* follow = followTransform.get();
    if (!IsPlayer(character) || isAnimated || !follow) {
        return;
    }
    follow->SetEnabled(false);
}

void CameraManager::OnCharacterRespawned(Character* character) {
    FollowTransform* follow = followTransform.get();
    // During the glide the follower must stay off, or it would pull the camera away from
    // targetPosition.
    if (!IsPlayer(character) || isAnimated || !follow) {
        return;
    }
    follow->SetEnabled(true);
    follow->CatchUp();
}

void CameraManager::SetAnimated(bool animated) {
    if (LookAtTarget* look = lookAtTarget.get()) {
        look->SetEnabled(animated);
    }
    if (FollowTransform* follow = followTransform.get()) {
        follow->SetEnabled(!animated);
    }
    isAnimated = animated;
}

void CameraManager::OnLevelCompleted(Character* character) {
    if (!character || character->IsBotController()) {
        return;
    }
    LookAtTarget* look = lookAtTarget.get();
    Transform* target = look ? look->Target() : nullptr;
    Vector3 origin = target ? target->position() : transform().position();
    // Fixed once here, so later movement of the look-at target does not shift the glide's end.
    targetPosition = origin + settings.relativeFinalCameraPosition;
    SetAnimated(true);
}

void CameraManager::OnContinueGame(bool) {
    SetAnimated(false);
    // Snap comes after SetAnimated, when the follower is enabled again.
    if (FollowTransform* follow = followTransform.get()) {
        follow->Snap();
    }
}

void CameraManager::Update() {
    if (!isAnimated) {
        Tilt(false);
        return;
    }
    // At speed 3 a frame of 0.02 s covers 6 percent of the remaining way; the clamp keeps a long
    // frame from overshooting.
    float t = std::clamp(Time::deltaTime() * settings.animationSpeed, 0.0f, 1.0f);
    Vector3 p = transform().position();
    Vector3 next = p + (targetPosition - p) * t;
    transform().SetPosition(next);
    // Steps shrink as the camera nears, so arrival is a distance below 1, not equality. Clearing
    // the flag alone keeps the event to one per glide and leaves the follower off until
    // ContinueGame.
    if (math::Distance(next, targetPosition) < 1) {
        isAnimated = false;
        GameEventsSystem<UIEvent, bool>::Instance().Raise(UIEvent::OnWinAnimationCameraEnd, true);
    }
}

}  // namespace kivo
