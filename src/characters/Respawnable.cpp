/*
 * Keeps a short list of places where a racer can be put back and moves it there on request. The
 * list starts with the start entry, grows as the racer enters checkpoint triggers, and shrinks
 * back to the start entry when a game continues. A request without a position must pass the
 * enabled flag, then picks an entry and hands a position to the other overload, which moves the
 * transform and body before telling the racer's IRespanable. A bot behind the player may use an
 * entry from the player's list instead of its own.
 */
#include "characters/Respawnable.h"

#include <algorithm>
#include <cmath>

#include "characters/AIController.h"
#include "characters/Character.h"
#include "characters/IRespanable.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "course/Checkpoint.h"
#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

void Respawnable::Start() {
    startPosition_ = transform().position();
    safeRespawnPositions_.push_back(StartEntry());
    rb_ = GetComponent<Rigidbody>();
    character_ = GetComponent<Character>();
    isBot_ = GetComponent<AIController>() != nullptr;
    GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
        GameLoopEvent::ContinueGame, {this, &Respawnable::OnContinueGame}, true);
}

void Respawnable::OnContinueGame(bool value) {
    if (!value) {
        return;
    }
    respawnEnabled_ = true;
    safeRespawnPositions_.clear();
    safeRespawnPositions_.push_back(StartEntry());
}

void Respawnable::OnTriggerEnter(Collider& other) {
    const Checkpoint* checkpoint = other.gameObject().GetComponent<Checkpoint>();
    if (!checkpoint) {
        return;
    }
    // Each checkpoint volume is listed once, so lingering at one or crossing it again neither
    // moves its entry nor pushes out others.
    if (std::any_of(safeRespawnPositions_.begin(), safeRespawnPositions_.end(),
                    [&other](const RespawnData& e) { return e.collider == &other; })) {
        return;
    }
    // The oldest entry goes first, and that includes the start: with start, A and B listed,
    // entering C leaves A, B and C.
    if (safeRespawnPositions_.size() >= kMaxEntries) {
        safeRespawnPositions_.erase(safeRespawnPositions_.begin());
    }
    safeRespawnPositions_.push_back(
        {transform().position(), checkpoint->SafeDistance(), Ref<Collider>(&other)});
}

void Respawnable::Respawn(bool shouldSpawnOnStartPosition) {
    // Only this overload obeys the flag; a call with an explicit position moves the racer
    // regardless.
    if (!respawnEnabled_) {
        Log::Info("Respawn is not allowed");
        return;
    }
    if (shouldSpawnOnStartPosition) {
        Respawn(startPosition_ + Vector3(0, 3, 0));
        return;
    }
    // Height comes from the start, not from the entry. An entry at z 40 with a safe distance of 5
    // gives z 45, at a random x within tableWidth of the middle.
    const RespawnData& e = ChooseRespawnEntry();
    Respawn(Vector3(Random::Range(-settings.tableWidth, settings.tableWidth), startPosition_.y + 3,
                    e.position.z + e.safeDistance));
}

const Respawnable::RespawnData& Respawnable::ChooseRespawnEntry() const {
    // Static, because the function returns a reference that must outlive the call.
    static const RespawnData kNone{};
    if (safeRespawnPositions_.empty()) {
        return kNone;
    }
    const RespawnData& own = safeRespawnPositions_.back();
    GameManager* manager = GameManager::Instance();
    Character* self = character_.get();
    if (!isBot_ || !manager || !self || !manager->IsBehindPlayer(self)) {
        return own;
    }
    Character* player = manager->PlayerCharacter();
    Respawnable* playerRespawnable = player ? player->GetRespawnable() : nullptr;
    if (!playerRespawnable || playerRespawnable->safeRespawnPositions_.empty()) {
        return own;
    }
    const auto& playerList = playerRespawnable->safeRespawnPositions_;
    // A bot whose newest entry is within 3 units of the player's keeps its own. With the bot at z
    // 40 and the player at 42 it stays with 40; with the player at 60 it takes the oldest entry
    // the player still remembers.
    if (std::fabs(own.position.z - playerList.back().position.z) <= 3) {
        return own;
    }
    return playerList.front();
}

void Respawnable::Respawn(const Vector3& position) {
    UpdateOnPosition(position);
    if (auto* target = GetComponent<IRespanable>()) {
        target->OnRespawn(position);
    }
}

void Respawnable::UpdateOnPosition(const Vector3& position) {
    transform().SetPosition(position);
    // Falls back to a lookup because rb_ is empty until Start has run.
    Rigidbody* body = rb_ ? rb_.get() : GetComponent<Rigidbody>();
    if (body) {
        body->SetPosition(position);
        body->SetAngularDrag(0);
        body->SetAngularVelocity(Vector3(0, 0, 0));
    }
    transform().SetRotation(math::Identity());
    if (body) {
        body->SetRotation(math::Identity());
        body->SetVelocity(Vector3(0, 0, 0));
        body->SetUseGravity(true);
    }
}

}  // namespace kivo
