/*
 * Checks how long debug lines stay visible, by counting them in onRender while the engine runs
 * frames. Drawer adds a line without a duration and a half-second ray in its first Update, then
 * stays quiet.
 */
#include <gtest/gtest.h>

#include "platform/base/DebugDraw.h"
#include "platform/object/Scene.h"
#include "platform/time/Engine.h"

namespace kivo {
namespace {

struct Drawer : Component {
    bool draw = true;
    void Update() override {
        if (draw) {
            Debug::DrawLine({0, 0, 0}, {0, 1, 0}, Color::Green());
            Debug::DrawRay({0, 0, 0}, {1, 0, 0}, Color::Red(), 0.5f);
            draw = false;
        }
    }
};

TEST(DebugDrawTest, LinesLastTheirDurationOrOneFrame) {
    Engine engine;
    Debug::ClearLines();
    engine.scene().CreateGameObject("Drawer").AddComponent<Drawer>();
    size_t seen = 0;
    engine.onRender = [&] { seen = Debug::Lines().size(); };
    engine.RunFrames(1);
    EXPECT_EQ(seen, 2u);
    EXPECT_EQ(Debug::Lines().back().end, Vector3(1, 0, 0));
    engine.RunFrames(1);
    EXPECT_EQ(seen, 1u);  // the half-second ray
    // This makes 30 frames of 1/60 s, just half a second, and the ray still shows.
    engine.RunFrames(28);
    EXPECT_EQ(seen, 1u);
    engine.RunFrames(2);
    EXPECT_EQ(seen, 0u);
}

}  // namespace
}  // namespace kivo
