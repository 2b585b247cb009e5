#pragma once

// The level loop's small types and its events.

#include <string>

#include "platform/base/Enum.h"

namespace kivo {

// What the game manager does for the level loop.
class IGameLoop {
  public:
    virtual ~IGameLoop() = default;
    virtual void StartGame() = 0;
    virtual void ContinueToNextLevel() = 0;
    virtual void EndGame() = 0;
};

KIVO_ENUM(GameState, WaitingToStart = 0, InProgress = 1, Finished = 2)

// A scene reachable with GameManager::GoToLevel.
struct LevelSetup {
    std::string levelName;

    template <typename Fields>
    void Describe(Fields& field) {
        field("levelName", levelName);
    }
};

// A stored key ("IsFirstLaunch", bool, read with default true) and the event
// raised once on the first launch (bool bus).
KIVO_ENUM(GameManagerDataKeys, IsFirstLaunch = 0)

// ContinueGame and GameStarted travel on the bool bus, EndGame and
// CharacterRespawned on the Character* bus; StartGame and RestartGame are
// never raised.
KIVO_ENUM(GameLoopEvent, StartGame = 0, RestartGame = 1, ContinueGame = 2, EndGame = 3,
          CharacterRespawned = 4, GameStarted = 5)

// Raised (int bus) with the new balance at every write of the coins.
KIVO_ENUM(CoinsEvent, OnCountChanged = 0)

}  // namespace kivo
