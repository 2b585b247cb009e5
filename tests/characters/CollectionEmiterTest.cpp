/*
 * Checks UI particles that fly along a three-point curve, and the emitter that lays out those
 * curves. Setup gives a particle its points, a delay and a speed, and engine frames then carry it
 * from the first point to the last, where it hides and drops its points. StartEffect works out the
 * points from the start and target transforms and sets up the particles in the emitter's list.
 */
#include "characters/CollectionEmiter.h"

#include <gtest/gtest.h>

#include "characters/AnimatedParticle.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/time/Time.h"

namespace kivo {
namespace {

class CollectionEmiterTest : public ::testing::Test {
  protected:
    AnimatedParticle& Particle() {
        GameObject& o = engine.scene().CreateGameObject("Coin");
        auto& particle = o.AddComponent<AnimatedParticle>();
        particle.rectTransform = &ui::RectOf(o);
        particle.image = &o.AddComponent<ui::Image>();
        return particle;
    }
    Vector2 Position(AnimatedParticle& p) { return p.rectTransform->anchoredPosition; }

    Engine engine;
};

TEST_F(CollectionEmiterTest, AParticleAtSpeedTwoArrivesAfterHalfASecondAndStops) {
    AnimatedParticle& p = Particle();
    // After a delay of 0.25 s, currentTime runs from 0 to 1 at 2 per second, so the flight takes
    // 0.5 s.
    p.Setup({{0, 0}, {50, 100}, {100, 0}}, 0.25f, 2);
    EXPECT_FALSE(p.image->enabled());
    engine.RunUntil([&] { return p.isActive; }, 1);
    EXPECT_NEAR(Time::time(), 0.25f, 0.02f);
    EXPECT_TRUE(p.image->enabled());
    const float activeAt = Time::time();
    engine.RunFrames(15);  // a quarter of a second: half way
    EXPECT_NEAR(p.currentTime, 0.5f, 0.04f);
    // Half way, the curve is at 0.25 x (0, 0) + 0.5 x (50, 100) + 0.25 x (100, 0) = (50, 50). Here
    // x changes by 100 per unit of currentTime, so an error of 0.04 moves it by 4, while y is at
    // its peak and hardly changes.
    EXPECT_NEAR(Position(p).x, 50, 4);
    EXPECT_NEAR(Position(p).y, 50, 1);
    engine.RunUntil([&] { return !p.isActive; }, 1);
    EXPECT_NEAR(Time::time() - activeAt, 0.5f, 0.02f);
    EXPECT_EQ(Position(p), Vector2(100, 0));
    EXPECT_FALSE(p.image->enabled());
    EXPECT_TRUE(p.controlPoints.empty());
    engine.RunFrames(30);
    EXPECT_EQ(Position(p), Vector2(100, 0));

    // A finished particle can be set up again. Ten frames at speed 2 bring currentTime to about
    // 0.33, so it is still flying, with x near 100 x 0.67 x 0.67 = 44.
    p.Setup({{100, 0}, {0, 0}, {0, 0}}, 0, 2);
    engine.RunFrames(10);
    EXPECT_TRUE(p.isActive);
    EXPECT_LT(Position(p).x, 100);
}

TEST_F(CollectionEmiterTest, ParticlesStartFromTheStartAndCurveTowardsTheTarget) {
    GameObject& canvas = engine.scene().CreateGameObject("Canvas");
    GameObject& start = engine.scene().CreateGameObject("Start", &canvas.transform());
    GameObject& target = engine.scene().CreateGameObject("Target", &canvas.transform());
    ui::RectOf(start).anchoredPosition = {0, -200};
    target.transform().SetLocalPosition({300, 200, 0});
    auto& emiter = canvas.AddComponent<CollectionEmiter>();
    emiter.startTransform = &ui::RectOf(start);
    emiter.targetTransform = &ui::RectOf(target);
    // Equal limits leave a single possible angle, which makes the middle point predictable.
    emiter.minAngle = emiter.maxAngle = 90;
    AnimatedParticle& a = Particle();
    AnimatedParticle& b = Particle();
    emiter.animatedParticles = {&a, &b};
    // The emitter reads startPosition from startTransform during this frame, so it must run before
    // StartEffect.
    engine.RunFrames(1);
    EXPECT_EQ(emiter.startPosition, Vector2(0, -200));
    emiter.StartEffect();
    for (AnimatedParticle* p : {&a, &b}) {
        ASSERT_EQ(p->controlPoints.size(), 3u);
        EXPECT_EQ(p->controlPoints[0], Vector2(0, -200));
        // Half the distance (500 / 2) along the direction (0.6, 0.8) turned a
        // quarter turn counter-clockwise.
        EXPECT_NEAR(p->controlPoints[1].x, -200, 1e-3);
        // Turning (0.6, 0.8) gives (-0.8, 0.6), and 250 times that is (-200, 150).
        EXPECT_NEAR(p->controlPoints[1].y, 150, 1e-3);
        EXPECT_EQ(p->controlPoints[2], Vector2(300, 200));
        EXPECT_GE(p->speed, 1);
        EXPECT_LE(p->speed, 2);
        // Particles are placed at the start at once, before another frame runs.
        EXPECT_EQ(Position(*p), Vector2(0, -200));
    }
    // Waits for the points to be dropped, because isActive is also false during a delay and would
    // not prove arrival.
    ASSERT_TRUE(engine.RunUntil([&] { return a.controlPoints.empty(); }, 3));
    EXPECT_EQ(Position(a), Vector2(300, 200));
}

}  // namespace
}  // namespace kivo
