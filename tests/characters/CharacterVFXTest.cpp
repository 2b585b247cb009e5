/*
 * Checks which particle system plays when a racer dies, and what becomes of the pooled copies.
 * Racer() builds a racer with a child burst as the skin's own effect and gives it a list of death
 * effects, from which the component makes one pool per type. The tests then trigger deaths by type
 * and run engine frames, because copies return to their pool only as time passes.
 */
#include "characters/CharacterVFX.h"

#include <gtest/gtest.h>

#include "characters/DeathEffects.h"
#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Time.h"

namespace kivo {
namespace {

class CharacterVFXTest : public ::testing::Test {
  protected:
    // A racer at (3, 0, 40) whose skin has its own death burst.
    CharacterVFX& Racer(std::vector<DeathEffectData> effects, bool withDefault = true) {
        // Holds back the component's start-up until Racer returns, so the default effect and the
        // effect list set below are in place when the pools are built. Callers can read pools
        // straight after the call.
        Scene::ConstructionScope scope(engine.scene());
        GameObject& racer = engine.scene().CreateGameObject("Racer");
        racer.transform().SetPosition({3, 0, 40});
        GameObject& burst = engine.scene().CreateGameObject("DeathFx", &racer.transform());
        skinEffect = &burst.AddComponent<ParticleSystem>();
        SetupDeathBurst(*skinEffect, Color::FromHex(0xff0000));
        CharacterVFX& vfx = racer.AddComponent<CharacterVFX>();
        if (withDefault) {
            vfx.SetDeathVFX(skinEffect);
        }
        vfx.deathEffectsData = std::move(effects);
        return vfx;
    }
    ParticleSystem* Effect(GameObject& o) { return o.GetComponent<ParticleSystem>(); }

    Engine engine;
    // Filled in by Racer and null before that; the component belongs to the burst object in the
    // scene.
    ParticleSystem* skinEffect = nullptr;
};

TEST_F(CharacterVFXTest, PooledEffectsPlayAtTheRacerAndGoBackAfterTheirDuration) {
    CharacterVFX& vfx = Racer(RacerDeathEffects());
    ASSERT_EQ(vfx.pools.size(), 3u);
    Pool& fire = vfx.pools.at(DeathType::Fire);
    vfx.ShowDeathEffect(DeathType::Fire);
    ASSERT_EQ(fire.spawnedObjects().size(), 1u);
    // Refers to the object, not to its slot in the list, so it can still be checked after the copy
    // has left the spawned list.
    GameObject& first = *fire.spawnedObjects()[0];
    EXPECT_EQ(first.transform().position(), Vector3(3, 0, 40));
    EXPECT_TRUE(Effect(first)->isPlaying());
    EXPECT_FALSE(skinEffect->isPlaying());

    // A second death before the first effect is over takes a second copy.
    engine.RunFrames(30);
    vfx.ShowDeathEffect(DeathType::Fire);
    ASSERT_EQ(fire.spawnedObjects().size(), 2u);
    GameObject& second = *fire.spawnedObjects()[1];
    EXPECT_NE(&second, &first);

    // Each goes back after its own duration (1.5 s).
    engine.RunUntil([&] { return fire.spawnedObjects().size() == 1; }, 5);
    EXPECT_NEAR(Time::time(), 1.5f, 0.05f);
    EXPECT_FALSE(first.activeSelf());
    engine.RunUntil([&] { return fire.spawnedObjects().empty(); }, 5);
    // The second copy came 30 frames later, at 0.5 s, so it ends at 0.5 + 1.5 = 2.0 s.
    EXPECT_NEAR(Time::time(), 2.0f, 0.05f);

    // The next death reuses a kept copy.
    vfx.ShowDeathEffect(DeathType::Fire);
    EXPECT_EQ(fire.spawnedObjects()[0].get(), &first);
    EXPECT_TRUE(first.activeSelf());
    // The skin's effect and two fire copies make 3, so the third death built nothing new. The true
    // argument also counts inactive objects, which the waiting second copy needs.
    EXPECT_EQ(engine.scene().FindObjectsOfType<ParticleSystem>(true).size(), 3u);
}

TEST_F(CharacterVFXTest, ANormalDeathPlaysTheSkinsEffectEvenWithAPoolForIt) {
    // The effect list keeps this template's address and the engine outlives the test body, so the
    // template must be static.
    static const ObjectTemplate other{
        "Other", [](GameObject& o) { o.AddComponent<ParticleSystem>().main.playOnAwake = false; }};
    CharacterVFX& vfx = Racer({{DeathType::Normal, &other}});
    // Gives the effect live particles, so that a count of 0 later proves it was cleared.
    skinEffect->Emit(5);
    vfx.ShowDeathEffect(DeathType::Normal);
    EXPECT_TRUE(skinEffect->isPlaying());
    EXPECT_EQ(skinEffect->particleCount(), 0);  // cleared and started again
    EXPECT_TRUE(vfx.pools.at(DeathType::Normal).spawnedObjects().empty());
}

TEST_F(CharacterVFXTest, ATypeWithoutAPoolLogsAndPlaysTheSkinsEffect) {
    CharacterVFX& vfx = Racer({{DeathType::Water, &DeathEffectTemplate(DeathType::Water)}});
    LogCapture log;
    vfx.ShowDeathEffect(DeathType::Fire);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No pool for triggered death effect Fire"));
    EXPECT_TRUE(skinEffect->isPlaying());
}

TEST_F(CharacterVFXTest, ARacerWithoutItsDefaultEffectFailsAtCreation) {
    // Must exist before Racer is called, since the error is logged during creation.
    LogCapture log;
    CharacterVFX& vfx = Racer(RacerDeathEffects(), false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "defaultDeathEffect not set!"));
    // Set-up stops before building pools, even though the effect list is full.
    EXPECT_TRUE(vfx.pools.empty());
}

TEST_F(CharacterVFXTest, TheCopiesGoWithTheRacer) {
    CharacterVFX& vfx = Racer(RacerDeathEffects());
    vfx.ShowDeathEffect(DeathType::Water);
    vfx.ShowDeathEffect(DeathType::Fall);
    engine.RunFrames(120);
    // Two seconds after the first deaths, this leaves a newly spawned copy beside the earlier ones
    // when the racer is destroyed.
    vfx.ShowDeathEffect(DeathType::Fall);
    engine.scene().Destroy(&vfx.gameObject());
    // Destruction is complete only after a frame has run.
    engine.RunFrames(1);
    EXPECT_EQ(engine.scene().objectCount(), 0u);
}

}  // namespace
}  // namespace kivo
