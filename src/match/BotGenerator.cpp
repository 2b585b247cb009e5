/*
 * Puts bots on the spawn points of a course block. Start may first give one point to the player,
 * then fills the rest by chance or, for a field of set size, one after another until the field is
 * full. NextBotTemplate picks each look, and spawnedBots records the bots so that OnDestroy can
 * remove them.
 */
#include "match/BotGenerator.h"

#include "characters/Character.h"
#include "characters/RunnerTemplates.h"
#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/object/Scene.h"

namespace kivo {

void BotGenerator::Start() {
    if (botTemplates.empty()) {
        Log::Error("BotGenerator doesn't have bot templates!");
        return;
    }
    if (spawnPoints.empty()) {
        Log::Error("BotGenerator doesn't have spawn points!");
        return;
    }
    GameManager* manager = GameManager::Instance();
    const int fieldBots = manager ? manager->settings.debugFieldBots : 0;
    if (fieldBots > 0 && !shouldPlaceCharacter) {
        return;  // a field of set size is all on the start line
    }
    // Further rows of the same points ahead of the line, for a set field
    // larger than the line.
    const std::vector<Transform*> line = spawnPoints;
    if (shouldPlaceCharacter) {
        int i = manager ? manager->settings.debugCharacterPositionOverride : -1;
        // Zero or less means a random point, so the override cannot ask for index 0.
        if (i <= 0) {
            i = Random::Range(0, static_cast<int>(spawnPoints.size()) - 1);
        }
        if (Character* player = manager ? manager->PlayerCharacter() : nullptr) {
            player->transform().SetPosition(spawnPoints.at(static_cast<size_t>(i))->position());
        }
        // The point leaves the list even when no player was found, so the first row has no bot
        // there.
        spawnPoints.erase(spawnPoints.begin() + i);
    }
    // False when no template fits, which stops the spawning.
    const auto spawn = [this](const Vector3& place) {
        const CharacterTemplate* chosen = NextBotTemplate();
        if (!chosen) {
            Log::Error(
                "BotGenerator has no bot template that differs from the player's character!");
            return false;
        }
        GameObject& bot = scene().Instantiate(chosen->objectTemplate, place, math::Identity());
        spawnedBots.emplace_back(bot.GetComponent<Character>());
        return true;
    };
    const auto full = [&] {
        return fieldBots > 0 && static_cast<int>(spawnedBots.size()) >= fieldBots;
    };
    for (Transform* point : spawnPoints) {
        if (full()) {
            return;
        }
        // A field of set size skips this draw and takes point after point.
        if (fieldBots <= 0 && Random::value() >= chanceToSpawnBotOnEachPosition) {
            continue;
        }
        if (!spawn(point->position())) {
            return;
        }
    }
    // line still holds the point erased for the player: with 5 points the first row takes 4 bots
    // and each later full row 5.
    for (int row = 1; fieldBots > 0 && !full(); ++row) {
        const Vector3 ahead = transform().forward() * (kFieldRowStep * static_cast<float>(row));
        for (Transform* point : line) {
            if (full() || !spawn(point->position() + ahead)) {
                return;
            }
        }
    }
}

const CharacterTemplate* BotGenerator::NextBotTemplate() const {
    GameManager* manager = GameManager::Instance();
    Character* player = manager ? manager->PlayerCharacter() : nullptr;
    std::vector<const CharacterTemplate*> candidates;
    for (const CharacterTemplate* t : botTemplates) {
        // Without a player every template that is not null is a candidate.
        if (t && (!player || t->characterType != player->GetCharacterType())) {
            candidates.push_back(t);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    // The shared index wraps over the filtered list, whose length depends on the player's
    // character: index 7 with 3 candidates picks the one at 1.
    const CharacterTemplate* chosen =
        candidates[static_cast<size_t>(currentBotTypeIndex) % candidates.size()];
    ++currentBotTypeIndex;
    return chosen;
}

void BotGenerator::OnDestroy() {
    // Empty references are skipped; for the others OnPreDestroy must run while the bot still
    // exists, so it precedes Destroy.
    for (auto it = spawnedBots.rbegin(); it != spawnedBots.rend(); ++it) {
        if (Character* bot = it->get()) {
            bot->OnPreDestroy();
            scene().Destroy(&bot->gameObject());
        }
    }
    spawnedBots.clear();
}

}  // namespace kivo
