#include "match/CameraManager.h"

#include <algorithm>

#include "characters/Character.h"
#include "characters/FollowTransform.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "core/LevelData.h"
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
    targetPosition = origin + settings.relativeFinalCameraPosition;
    SetAnimated(true);
}

void CameraManager::OnContinueGame(bool) {
    SetAnimated(false);
    if (FollowTransform* follow = followTransform.get()) {
        follow->Snap();
    }
}

void CameraManager::Update() {
    if (!isAnimated) {
        return;
    }
    float t = std::clamp(Time::deltaTime() * settings.animationSpeed, 0.0f, 1.0f);
    Vector3 p = transform().position();
    Vector3 next = p + (targetPosition - p) * t;
    transform().SetPosition(next);
    if (math::Distance(next, targetPosition) < 1) {
        isAnimated = false;
        GameEventsSystem<UIEvent, bool>::Instance().Raise(UIEvent::OnWinAnimationCameraEnd, true);
    }
}

}  // namespace kivo
