#pragma once

#include <gtest/gtest.h>

#include <string>

#include "characters/AIController.h"
#include "characters/Character.h"
#include "characters/CharacterMovement.h"
#include "characters/InputController.h"
#include "characters/Respawnable.h"
#include "characters/RunnerTemplates.h"
#include "core/GameEventsSystem.h"
#include "core/LevelData.h"
#include "course/Obstacle.h"
#include "match/GameSceneFixture.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "screens/PlayerInfo.h"

namespace kivo::testing {

// The game scene (a course of fixed length 100) with the player's runner at
// the origin on a long table, and helpers for the racers and things around it.
class RunnerSceneTest : public GameSceneTest {
  protected:
    static constexpr int kObstacleLayer = 10;
    static constexpr int kTableLayer = 11;

    void SetUp() override {
        GameSceneTest::SetUp();
        input::Reset();
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        input::Reset();
    }

    // Launches the game and lays a table from z = -50 to 350 under the player.
    void LaunchOnTable() {
        Launch();
        engine().onInput = [] { input::BeginFrame(); };
        StaticBox("Table", {0, -0.5f, 150}, {40, 1, 400}, kTableLayer);
    }

    static const RunnerTemplates& Templates() {
        static const RunnerTemplates templates(&PlayerInfo::AttachNameTag);
        return templates;
    }

    Character& Bot(const Vector3& position, CharacterType type = CharacterType::Banana) {
        for (const CharacterTemplate* t : Templates().Bots()) {
            if (t->characterType == type) {
                return *scene()
                            .Instantiate(t->objectTemplate, position, math::Identity())
                            .GetComponent<Character>();
            }
        }
        throw std::logic_error("no bot template");
    }

    BoxCollider& StaticBox(const std::string& name, const Vector3& center, const Vector3& size,
                           int layer = 0, bool trigger = false) {
        GameObject& o = scene().CreateGameObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(center);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }

    // A solid obstacle on the obstacle layer.
    Obstacle& ObstacleAt(const std::string& name, const Vector3& center, const Vector3& size,
                         bool blocksMovement = true, float chanceToStop = 0, bool deadly = false) {
        auto& o =
            StaticBox(name, center, size, kObstacleLayer).gameObject().AddComponent<Obstacle>();
        o.blocksMovement = blocksMovement;
        o.chanceToStopCharacter = chanceToStop;
        o.isDeadlyForPlayer = deadly;
        return o;
    }

    // Frames of one physics step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine().Frame(Time::fixedDeltaTime());
        }
    }
    void Seconds(float seconds) {
        Steps(static_cast<int>(seconds / Time::fixedDeltaTime() + 0.5f));
    }

    static Rigidbody& BodyOf(Character& c) { return *c.GetComponent<Rigidbody>(); }
    static CharacterMovement& MovementOf(Character& c) {
        return *c.GetComponent<CharacterMovement>();
    }
    static AIController& DriverOf(Character& c) { return *c.GetComponent<AIController>(); }
    // Holds the racer still in the air wherever it is put.
    static void Float(Character& c) { BodyOf(c).SetUseGravity(false); }
};

}  // namespace kivo::testing
