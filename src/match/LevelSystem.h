#pragma once

#include <limits>

#include "core/IGameProgressView.h"
#include "core/ILevelProgressView.h"
#include "core/LevelData.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

class Character;

// LevelSystem's tuning values; a scene reads them from its tuning file's "LevelSystem" section.
struct LevelSystemSettings {
    bool shoudOverrideCurrentLevelOnStart = false;
    int currentLevelOnStartOverride = 10;

    template <typename Fields>
    void Describe(Fields& field) {
        field("shoudOverrideCurrentLevelOnStart", shoudOverrideCurrentLevelOnStart);
        field("currentLevelOnStartOverride", currentLevelOnStartOverride);
    }
};

// Owns the current level number: stores it, advances it when the player's
// runner reaches the finishing table and drives the sequence strip and the
// in-race progress bar.
class LevelSystem : public Component {
  public:
    static constexpr int LEVELS_COUNT_IN_SEQUENCE = kivo::LEVELS_COUNT_IN_SEQUENCE;
    // The level numbers the game counts within: progress stops at kMaxLevel,
    // and a stored level beyond either bound reads as that bound, so the
    // strip's sequence around any level stays within int.
    static constexpr int kMaxLevel = std::numeric_limits<int>::max() - 2 * LEVELS_COUNT_IN_SEQUENCE;
    static constexpr int kMinLevel = -kMaxLevel;
    static int ClampLevel(long long level);

    Ref<GameObject> gameProgressViewHolder;
    Ref<GameObject> levelProgressViewHolder;
    LevelSystemSettings settings;

    int CurrentLevel() const { return currentLevel_; }
    void SetCurrentLevel(int level) { currentLevel_ = ClampLevel(level); }
    const LevelData& currentLevelData() const { return currentLevelData_; }
    bool isGameInProgress() const { return isGameInProgress_; }

    // A new course of `distanceToFinish` was built with `character` at its start.
    void GameStarted(Character* character, float distanceToFinish);
    // Advances and stores the level, refreshes the strip and raises the int
    // LevelSystemEvent::LevelCompleted with the new level.
    void LevelCompleted();
    // The next level (kMaxLevel stays), stored at once.
    void SaveCurrentLevelProgress();
    // Makes `level` the current one (clamped), stored at once, and refreshes the strip.
    void SaveLevel(int level);

    void Awake() override;
    void Update() override;

  private:
    void UpdateStrip();
    void OnLevelCompleted(Character* character);

    IGameProgressView* gameProgressView_ = nullptr;
    ILevelProgressView* levelProgressView_ = nullptr;
    int currentLevel_ = 1;
    LevelData currentLevelData_;
    bool isGameInProgress_ = false;
    Ref<Character> character_;
    float distanceToFinish_ = 0;
    float characterStartPosition_ = 0;
};

}  // namespace kivo
