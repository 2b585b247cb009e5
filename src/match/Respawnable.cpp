/*
 * Puts a character back on the course. Start records the start position; a respawn uses either
 * that or a point past a stored entry, moves the transform and then tells the object's IRespanable
 * component. A ContinueGame event carrying true enables respawning and resets the stored entries.
 */
#include "match/Respawnable.h"

#include <cmath>

#include "characters/Character.h"
#include "core/GameEventsSystem.h"
#include "match/GameLoop.h"
#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/object/GameObject.h"

namespace kivo {

void Respawnable::Start() {
    startPosition_ = transform().position();
    safeRespawnPositions_.push_back(StartEntry());
    character_ = GetComponent<Character>();
    GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
        GameLoopEvent::ContinueGame, {this, &Respawnable::OnContinueGame}, true);
}

void Respawnable::OnContinueGame(bool value) {
    if (!value) {
        return;
    }
    respawnEnabled_ = true;
    // Entries from before the event are dropped, and the start entry goes back in so that the list
    // is not left empty.
    safeRespawnPositions_.clear();
    safeRespawnPositions_.push_back(StartEntry());
}

void Respawnable::Respawn(bool shouldSpawnOnStartPosition) {
    if (!respawnEnabled_) {
        Log::Info("Respawn is not allowed");
        return;
    }
    if (shouldSpawnOnStartPosition) {
        Respawn(startPosition_ + Vector3(0, 3, 0));
        return;
    }
    RespawnData e = ChooseRespawnEntry();
    // x is random across the table, y is 3 above the start and z lies past the entry: position 40
    // with safeDistance 5 gives 45.
    Respawn(Vector3(Random::Range(-tableWidth, tableWidth), startPosition_.y + 3,
                    e.position.z + e.safeDistance));
}

Respawnable::RespawnData Respawnable::ChooseRespawnEntry() const {
    RespawnData own = safeRespawnPositions_.empty() ? StartEntry() : safeRespawnPositions_.back();
    GameManager* manager = GameManager::Instance();
    Character* self = character_.get();
    if (!manager || !self || !self->IsBotController() || !manager->IsBehindPlayer(self)) {
        return own;
    }
    Character* player = manager->PlayerCharacter();
    Respawnable* playerRespawnable = player ? player->GetRespawnable() : nullptr;
    if (!playerRespawnable || playerRespawnable->safeRespawnPositions_.empty()) {
        return own;
    }
    const auto& playerList = playerRespawnable->safeRespawnPositions_;
    // A bot behind the player keeps its own entry when it is within 3 of the player's latest: 40
    // against 42 stays, 40 against 60 takes the player's oldest entry.
    if (std::fabs(own.position.z - playerList.back().position.z) <= 3) {
        return own;
    }
    return playerList.front();
}

void Respawnable::Respawn(const Vector3& position) {
    // The move comes first, so OnRespawn runs with the transform already in place.
    UpdateOnPosition(position);
    if (auto* target = GetComponent<IRespanable>()) {
        target->OnRespawn(position);
    }
}

void Respawnable::UpdateOnPosition(const Vector3& position) {
    transform().SetPositionAndRotation(position, math::Identity());
}

}  // namespace kivo
