/*
 * Carries the current level from storage to the screen and back. Awake loads it, fills the
 * sequence strip and subscribes to the runners' LevelCompleted. GameStarted then opens a race,
 * Update turns the runner's z into bar progress, and a finish by a runner that is not a bot
 * advances the level, stores it and closes the race. GameStarted reads currentLevelData_, which
 * only UpdateStrip writes, so a level changed without UpdateStrip does not reach the bar.
 */
#include "match/LevelSystem.h"

#include <algorithm>

#include "characters/Character.h"
#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "match/LevelSystemHelper.h"
#include "platform/base/Log.h"

namespace kivo {

namespace {
using Levels = GameDataRepository<LevelSystemEvent>;
}

// Takes long long so that a sum is narrowed to int only once it is within bounds.
int LevelSystem::ClampLevel(long long level) {
    return static_cast<int>(std::clamp<long long>(level, kMinLevel, kMaxLevel));
}

void LevelSystem::Awake() {
    if (gameProgressViewHolder) {
        gameProgressView_ = gameProgressViewHolder->GetComponent<IGameProgressView>();
    }
    if (levelProgressViewHolder) {
        levelProgressView_ = levelProgressViewHolder->GetComponent<ILevelProgressView>();
    }
    // The override is stored too, so it replaces the saved progress and outlasts this run.
    if (settings.shoudOverrideCurrentLevelOnStart) {
        currentLevel_ = ClampLevel(settings.currentLevelOnStartOverride);
        Levels::SaveInt(LevelSystemEvent::CurrentLevel, currentLevel_);
    } else {
        currentLevel_ = ClampLevel(Levels::GetInt(LevelSystemEvent::CurrentLevel, 1));
    }
    UpdateStrip();
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Subscribe(
        LevelSystemEvent::LevelCompleted, {this, &LevelSystem::OnLevelCompleted}, true);
}

void LevelSystem::OnLevelCompleted(Character* character) {
    if (character && !character->IsBotController()) {
        LevelCompleted();
    }
}

void LevelSystem::UpdateStrip() {
    currentLevelData_ = {currentLevel_, GameProgressItemType::Completed, true};
    if (currentLevel_ <= 0) {
        Log::Info("GetLevelDataFor returned invalid level data!");
    } else {
        currentLevelData_.type = LevelSystemHelper::GetItemType(currentLevel_);
    }
    // The holders' views are gone with their objects.
    if (gameProgressView_ && gameProgressViewHolder) {
        gameProgressView_->Setup(LevelSystemHelper::GetLevelsData(currentLevel_));
    }
}

void LevelSystem::GameStarted(Character* character, float distanceToFinish) {
    // Update divides by this length, so zero is turned away before any race state changes.
    if (distanceToFinish == 0) {
        Log::Info("GameStarted with distanceToFinish = 0!");
        return;
    }
    isGameInProgress_ = true;
    character_ = character;
    distanceToFinish_ = distanceToFinish;
    characterStartPosition_ = character ? character->transform().position().z : 0;
    int c = currentLevelData_.level;
    int next = ClampLevel(c + 1LL);
    // From level -1 down no positive level follows, so the bar keeps its earlier setup while the
    // race still counts as running.
    if (next <= 0) {
        return;
    }
    if (levelProgressView_ && levelProgressViewHolder) {
        levelProgressView_->Setup(currentLevelData_,
                                  {next, LevelSystemHelper::GetItemType(next, c), false});
    }
}

void LevelSystem::Update() {
    Character* character = character_.get();
    if (!isGameInProgress_ || !character || !levelProgressView_ || !levelProgressViewHolder) {
        return;
    }
    // With a start at z 5 and a course of 200, a runner at z 105 is at 0.5.
    float progress =
        (character->transform().position().z - characterStartPosition_) / distanceToFinish_;
    levelProgressView_->SetCurrentProgress(std::clamp(progress, 0.0f, 1.0f));
}

void LevelSystem::SaveCurrentLevelProgress() {
    currentLevel_ = ClampLevel(currentLevel_ + 1LL);
    Levels::SaveInt(LevelSystemEvent::CurrentLevel, currentLevel_);
}

void LevelSystem::SaveLevel(int level) {
    currentLevel_ = ClampLevel(level);
    Levels::SaveInt(LevelSystemEvent::CurrentLevel, currentLevel_);
    UpdateStrip();
}

// Stores and redraws before raising, so a listener that reads this object back finds the new
// level.
void LevelSystem::LevelCompleted() {
    SaveCurrentLevelProgress();
    UpdateStrip();
    isGameInProgress_ = false;
    GameEventsSystem<LevelSystemEvent, int>::Instance().Raise(LevelSystemEvent::LevelCompleted,
                                                              currentLevel_);
}

}  // namespace kivo
