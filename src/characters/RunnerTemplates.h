#pragma once

#include <deque>
#include <vector>

#include "characters/RunnerLooks.h"
#include "core/CharacterType.h"
#include "platform/object/ObjectTemplate.h"

namespace kivo {

class GameObject;
class PhysicsWorld;

// An object template of a racer and the character it shows.
struct CharacterTemplate {
    ObjectTemplate objectTemplate;
    CharacterType characterType = CharacterType::Pepper;
};

// The racers' object templates with their tuning: the player's runner and a
// bot for every character. A racer is a root with its body, capsule,
// Character, CharacterMovement, CharacterVFX, Respawnable and its driver
// (InputController or AIController), and a skin child "Skin" carrying the
// animation controller, whose direct child "Hips" heads a ragdoll of
// jointed bodies. The root's origin is at the racer's feet.
class RunnerTemplates {
  public:
    // Layers of the racers' bodies and of their ragdolls; the two do not
    // collide, so a ragdoll can fall out of its own runner's capsule.
    static constexpr int RUNNER_LAYER = 8;
    static constexpr int RAGDOLL_LAYER = 9;

    // Runner tuning: a full-speed runner covers forwardSpeed units a second.
    static constexpr float kForwardSpeed = 10;
    static constexpr float kMaxCharacterSpeed = 12;
    static constexpr float kMaxPositionOffset = 10;

    // `nameTag` gives every racer of these templates its name tag.
    explicit RunnerTemplates(const NameTagFactory& nameTag = {});
    RunnerTemplates(const RunnerTemplates&) = delete;
    RunnerTemplates& operator=(const RunnerTemplates&) = delete;

    const CharacterTemplate& Player() const { return player_; }
    // One per character, in the enumeration's order.
    std::vector<const CharacterTemplate*> Bots() const;

    // Fills `root` (a new, empty object) with a racer.
    static void BuildPlayer(GameObject& root, CharacterType type,
                            const NameTagFactory& nameTag = {});
    static void BuildBot(GameObject& root, CharacterType type, const NameTagFactory& nameTag = {});

    // The layer setup racers need in a scene's physics world.
    static void SetUpLayers(PhysicsWorld& world);

  private:
    CharacterTemplate player_;
    std::deque<CharacterTemplate> bots_;
};

}  // namespace kivo
