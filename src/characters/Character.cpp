#include "characters/Character.h"

#include <algorithm>

#include "core/GameEventsSystem.h"
#include "match/GameLoop.h"
#include "match/GameManager.h"
#include "match/LevelData.h"
#include "match/Respawnable.h"
#include "platform/object/GameObject.h"

namespace kivo {

int Character::Win() {
    static const int id = Animator::StringToHash("win");
    return id;
}

Respawnable* Character::GetRespawnable() const {
    return GetComponent<Respawnable>();
}

void Character::Start() {
    if (Respawnable* respawnable = GetRespawnable()) {
        respawnable->SetRespawnEnabled(true);
    }
    GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
        GameLoopEvent::GameStarted, {this, &Character::OnGameStarted}, true);
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Subscribe(
        LevelSystemEvent::BotLevelCompleted, {this, &Character::OnBotLevelCompleted}, true);
}

void Character::FixedUpdate() {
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

void Character::OnGameStarted(bool) {
    characterStartPosition = transform().position().z;
}

void Character::OnBotLevelCompleted(Character* character) {
    if (character == this) {
        OnFinishReached();
    }
}

void Character::OnFinishReached() {
    if (Respawnable* respawnable = GetRespawnable()) {
        respawnable->SetRespawnEnabled(false);
    }
}

void Character::OnPreDestroy() {
    GameEventsSystem<GameLoopEvent, bool>::Instance().UnSubscribe(
        GameLoopEvent::GameStarted, {this, &Character::OnGameStarted});
}

void Character::SetIsActive(bool value) {
    isActive = value;
    if (Animator* a = animator.get()) {
        a->SetEnabled(false);
    }
}

void Character::OnWin() {
    GameManager* manager = GameManager::Instance();
    if (manager && manager->GetGameState() == GameState::Finished) {
        return;
    }
    if (Animator* a = animator.get()) {
        a->SetEnabled(true);
        a->SetBool(Win(), true);
    }
}

void Character::OnRespawn(const Vector3&) {
    Animator* a = animator.get();
    if (!a) {
        return;
    }
    a->SetBool(Win(), false);
    a->SetEnabled(true);
    isActive = true;
}

}  // namespace kivo
