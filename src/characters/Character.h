#pragma once

#include "platform/base/Math.h"
#include "platform/object/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "store/CharacterType.h"

namespace kivo {

class Respawnable;

// Restores a racer after the respawn logic has put it back on the course.
class IRespanable {
  public:
    virtual ~IRespanable() = default;
    virtual void OnRespawn(const Vector3& position) = 0;
};

// One racer on the course: the player's runner or a bot. Reports its progress
// along the course to the standings every physics step, plays the victory
// pose and restores itself after a respawn.
class Character : public Component, public IRespanable {
  public:
    // Physics layer of the course surface.
    static constexpr int TABLE_LAYER = 11;
    // The bool animation parameter "win".
    static int Win();

    CharacterType characterType = CharacterType::Pepper;
    Ref<Animator> animator;
    float deathHeight = -5;
    // The racer's z at the last GameLoopEvent::GameStarted.
    float characterStartPosition = 0;
    bool isBot = false;
    bool isActive = true;

    void OnWin();
    // A bot that completed the level is not respawned any more.
    void OnFinishReached();
    void OnRespawn(const Vector3& position) override;
    // Drops this racer's game-start handler; called before a bot is destroyed.
    void OnPreDestroy();

    bool IsActive() const { return isActive; }
    void SetIsActive(bool value);
    CharacterType GetCharacterType() const { return characterType; }
    void SetCharacterType(CharacterType type) { characterType = type; }
    bool IsBotController() const { return isBot; }
    void SetIsBotController(bool value) { isBot = value; }
    Respawnable* GetRespawnable() const;

    void Start() override;
    void FixedUpdate() override;

  private:
    void OnGameStarted(bool);
    void OnBotLevelCompleted(Character* character);
};

}  // namespace kivo
