/*
 * Checks the particle system's play state, emission and motion by counting and reading its
 * particles. Make builds a quiet system, with no start speed and no steady rate, and each test
 * turns on what it needs. Some tests let the engine run frames; others call Simulate with chosen
 * steps, so that bursts, lifetimes and gravity can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {
namespace {

class ParticleSystemTest : public ::testing::Test {
  protected:
    // Puts the emitter at y = 5, which the gravity test counts on. The construction scope is
    // opened before AddComponent and lasts until the return, so playOnAwake and the other settings
    // are written while it is still open.
    ParticleSystem& Make(bool playOnAwake = false) {
        GameObject& o = engine.scene().CreateGameObject("Effect");
        o.transform().SetPosition({0, 5, 0});
        Scene::ConstructionScope scope(engine.scene());
        ParticleSystem& ps = o.AddComponent<ParticleSystem>();
        ps.main.playOnAwake = playOnAwake;
        ps.main.startSpeed = 0;
        ps.emission.rateOverTime = 0;
        return ps;
    }
    // Effects in a scene that isn't drawn keep their play state but emit nothing, so the counts
    // below need this switch. The headless test turns it off again.
    ParticleSystemTest() { engine.scene().SetDrawn(true); }
    Engine engine;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeAndEmitsAtItsRate) {
    ParticleSystem& ps = Make(true);
    ps.emission.rateOverTime = 30;
    ps.main.startLifetime = 10;
    EXPECT_TRUE(ps.isPlaying());
    // Sixty frames of 1/60 s make one second, so a rate of 30 gives 30 particles, one more or less
    // for rounding. The lifetime of 10 s keeps them from dying meanwhile.
    engine.RunFrames(60);
    EXPECT_NEAR(ps.particleCount(), 30, 1);
    EXPECT_NEAR(ps.time, 1.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, HeadlessAnEffectKeepsItsPlayStateButSimulatesNothing) {
    engine.scene().SetDrawn(false);
    ParticleSystem& ps = Make(true);
    ps.emission.rateOverTime = 30;
    engine.RunFrames(60);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    // Stopping has to work without simulation too, since game code may wait on isPlaying().
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
    struct Case {
        bool loop;
        float seconds;
        int expected;
    };
    // Bursts at 0 s and 0.5 s of a 1 s cycle; particles outlive the test.
    for (const Case& c : {Case{false, 0.1f, 5}, Case{false, 0.6f, 8}, Case{false, 3.0f, 8},
                          Case{true, 1.1f, 13}, Case{true, 2.6f, 24}}) {
        // A new system for each case; those from earlier cases stay in the scene, but nothing
        // steps them because the engine doesn't run.
        ParticleSystem& ps = Make();
        ps.main.duration = 1;
        ps.main.loop = c.loop;
        ps.main.startLifetime = 100;
        ps.emission.bursts = {{0, 5}, {0.5f, 3}};
        ps.Play();
        // The small slack keeps float rounding from adding a step: 0.1 s takes two steps of 0.05.
        // Looping for 1.1 s gives 5 + 3 in the first cycle and 5 in the second, 13; 2.6 s gives
        // three full sets of 8, 24.
        for (float t = 0; t < c.seconds - 1e-4f; t += 0.05f) {
            ps.Simulate(0.05f);
        }
        EXPECT_EQ(ps.particleCount(), c.expected) << "loop " << c.loop << " t " << c.seconds;
    }
}

TEST_F(ParticleSystemTest, OneShotStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem& ps = Make();
    ps.main.duration = 0.5f;
    ps.main.loop = false;
    ps.main.startLifetime = 1;
    ps.emission.bursts = {{0, 4}};
    ps.Play();
    // One step past the 0.5 s duration ends emission, yet the system still counts as playing while
    // particles live. Born at the end of this step, they are 0.5 s old after the next one and
    // reach their lifetime of 1 s in the one after.
    ps.Simulate(0.6f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 4);
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.particleCount(), 4);  // emitted at the end of the first step
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, StopKeepsParticlesUnlessCleared) {
    ParticleSystem& ps = Make();
    ps.main.startLifetime = 10;
    ps.emission.bursts = {{0, 6}};
    ps.Play();
    ps.Simulate(0.1f);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    // Stopping rewinds the clock. The step that follows must not fire the burst at 0 s again, so
    // the count stays at 6.
    EXPECT_EQ(ps.time, 0);
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 6);
    // The replay of a death effect: stop, clear, rewind, play.
    ps.Stop();
    ps.Clear();
    ps.time = 0;
    ps.Play();
    ps.Simulate(0.01f);
    EXPECT_EQ(ps.particleCount(), 6);
    // With true, Stop removes the particles as well, in one call.
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem& ps = Make();
    ps.main.maxParticles = 10;
    ps.main.startLifetime = 10;
    // Works without Play. Of the 25 asked for, the 15 above the limit are dropped.
    ps.Emit(25);
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST_F(ParticleSystemTest, GravityPullsWorldParticlesDownFromTheEmitter) {
    ParticleSystem& ps = Make();
    ps.main.startLifetime = 10;
    ps.main.gravityModifier = 1;
    ps.shape.shape = ParticleShape::Point;
    ps.Emit(1);
    EXPECT_NEAR(ps.WorldPosition(ps.particles()[0]).y, 5, 1e-5f);
    for (int i = 0; i < 10; ++i) {
        ps.Simulate(0.1f);
    }
    // Euler steps of v += g dt, p += v dt over 1 s: 9.81 * (1 + ... + 10) / 100.
    EXPECT_NEAR(ps.particles()[0].velocity.y, -9.81f, 1e-3f);
    // The fall is 9.81 * 55 / 100, about 5.4. Moving before speeding up would sum 0 to 9 instead
    // and fall only about 4.4, so this also fixes the order inside a step.
    EXPECT_NEAR(ps.WorldPosition(ps.particles()[0]).y, 5 - 9.81f * 0.55f, 1e-3f);
}

TEST_F(ParticleSystemTest, SizeAndAlphaFollowTheLifetime) {
    ParticleSystem& ps = Make();
    ps.main.startLifetime = 1;
    ps.main.startSize = 2;
    ps.overLifetime.endSize = 0.5f;
    ps.overLifetime.fadeIn = 0;
    ps.overLifetime.fadeOut = 0.5f;
    ps.Emit(1);
    ps.Simulate(0.75f);
    const Particle& p = ps.particles()[0];
    // At 0.75 of its life the particle has gone three quarters of the way from full to half size:
    // 2 * 0.625 = 1.25. The fade covers the last half of the life, of which half is left, so alpha
    // is 0.5.
    EXPECT_NEAR(ps.CurrentSize(p), 2 * (1 - 0.5f * 0.75f), 1e-4f);
    EXPECT_NEAR(ps.CurrentColor(p).a, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace kivo
