/*
 * Builds small scenes in code, attaches one helper component or a few, advances the engine by a
 * counted number of frames and compares the result with a value worked out by hand. The shared
 * fixture owns the engine and lends its scene to the tests. Where a component's fields have to be
 * filled in before its first frame, object and fields are set up together inside a construction
 * scope. Input, screen size, screen capture and the screenshot number live outside the engine, so
 * tests that change them also put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/FollowTransform.h"
#include "course/ActiveModel.h"
#include "course/PopulateGrid.h"
#include "course/PositionState.h"
#include "course/RectCopier.h"
#include "course/Rotator.h"
#include "course/Scaler.h"
#include "course/ScreenShoter.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/DataFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/RectTransform.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

// Input is reset on both sides of each test, because its state is reached through free functions
// and does not go away with the engine.
class SceneUtilitiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input::Reset();
        // Input advances from the engine's own hook, so a test only presses a key and then runs
        // frames.
        engine.onInput = [] { input::BeginFrame(); };
    }
    void TearDown() override { input::Reset(); }

    Engine engine;
    // This reference is bound from the member above it, and members are initialised in order of
    // declaration, so engine has to stay first.
    Scene& scene = engine.scene();
};

TEST_F(SceneUtilitiesTest, RotatorTurnsAboutItsOwnUpAxisBySpeedPerSecondWhileDrawn) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        scene.SetDrawn(drawn);
        GameObject& o = scene.CreateGameObject("Spinner");
        // Tipping the object by 90 degrees lays its up axis flat. A turn about the world's
        // vertical would then move that axis, which tells the two kinds of turn apart.
        o.transform().SetEulerAngles({90, 0, 0});
        const Vector3 up = o.transform().up();
        const Vector3 forwardBefore = o.transform().forward();
        o.AddComponent<Rotator>().RotationSpeed = 45;
        engine.RunFrames(60);  // one second
        // Turning about its own up leaves that axis where it is.
        EXPECT_NEAR(glm::length(o.transform().up() - up), 0, 1e-4f);
        // At 45 degrees per second, 60 frames turn it by 0.75 degrees each, 45 in all. With
        // drawing switched off the same second must leave it unturned.
        EXPECT_NEAR(math::Angle(forwardBefore, o.transform().forward()), drawn ? 45 : 0, 0.05f);
    }
}

// Screen width of the renderer's bounds at its object's depth.
float ProjectedWidth(const Camera& cam, const MeshRenderer& renderer) {
    const Bounds b = renderer.bounds();
    const float z = renderer.transform().position().z;
    // The two points are opposite corners, but only their x values count, so the differing heights
    // have no effect on the width.
    return cam.WorldToScreenPoint({b.max().x, b.min().y, z}).x -
           cam.WorldToScreenPoint({b.min().x, b.max().y, z}).x;
}

TEST_F(SceneUtilitiesTest, ScalerStretchesTheMeshAcrossTheScreen) {
    struct Case {
        bool withMesh;
        float modifier;
        Vector3 scale;
    };
    // The width checked below is the modifier times these 1080 pixels: 1134 for 1.05 and 2160 for
    // 2.
    input::SetScreenSize(1080, 1920);
    Camera& cam = scene.CreateGameObject("Camera").AddComponent<Camera>();
    // The uneven y and z scales show whether a stretch meant for x leaks into the other axes.
    for (Case c : {Case{true, 1.05f, {1, 3, 4}}, Case{true, 2, {1, 0.5f, 1}},
                   Case{false, 1.05f, {1, 3, 4}}}) {
        SCOPED_TRACE(::testing::Message() << c.withMesh << " " << c.modifier);
        GameObject* o = nullptr;
        MeshRenderer* renderer = nullptr;
        {
            Scene::ConstructionScope scope(scene);
            o = &scene.CreateGameObject("Backdrop");
            o->transform().SetPosition({0.5f, 0, 30});
            o->transform().SetLocalScale(c.scale);
            renderer = c.withMesh ? &o->AddComponent<MeshRenderer>(
                                        MeshDesc{MeshShape::Box, {2, 2, 1}}, Material{})
                                  : &o->AddComponent<MeshRenderer>();
            Scaler& scaler = o->AddComponent<Scaler>();
            scaler.cam = &cam;
            scaler.scaleModifier = c.modifier;
        }
        engine.RunFrames(1);
        const Vector3 scale = o->transform().localScale();
        EXPECT_EQ(scale.y, c.scale.y);
        EXPECT_EQ(scale.z, c.scale.z);
        if (c.withMesh) {
            // Measured on screen after the frame instead of from the scale itself, so the check
            // holds for whatever depth and field of view the camera has.
            EXPECT_NEAR(ProjectedWidth(cam, *renderer), c.modifier * 1080, 0.5f);
        } else {
            // A point projects to a rectangle of width 0: nothing changes.
            EXPECT_EQ(scale.x, c.scale.x);
        }
    }
    // A failed EXPECT does not end the test, so this line is still reached and the size does not
    // carry over.
    input::SetScreenSize(input::kDefaultScreenWidth, input::kDefaultScreenHeight);
}

class PositionStateTest : public SceneUtilitiesTest {
  protected:
    // The active spot lies {3, 0, 6} away from the follower, which sets the goal for both tests.
    // The pointers stay null until this has run, and they refer to components of objects created
    // in the scene.
    void Make(float speed) {
        Scene::ConstructionScope scope(scene);
        GameObject& active = scene.CreateGameObject("ActiveSpot");
        active.transform().SetPosition({4, 2, 10});
        GameObject& o = scene.CreateGameObject("Follower");
        o.transform().SetPosition({1, 2, 4});
        follower = &o.AddComponent<FollowTransform>();
        state = &o.AddComponent<PositionState>();
        state->SetActiveStateTransform(&active.transform());
        state->interpolationSpeed = speed;
    }
    FollowTransform* follower = nullptr;
    PositionState* state = nullptr;
};

TEST_F(PositionStateTest, StartPositionEasesTowardTheActiveOffsetAndBack) {
    Make(1);
    engine.RunFrames(1);
    follower->SetStartPosition({1, 2, 4});
    state->Activate(true);
    const Vector3 goal{4, 2, 10};  // cached position plus the offset to the active spot
    for (int frame = 0; frame < 3; ++frame) {
        // Read again in each round, since the step is a share of what is left and so shrinks: x
        // goes from 1 to 1.05, then to about 1.0992, not 1.1.
        const Vector3 before = follower->StartPosition();
        engine.RunFrames(1);
        // One sixtieth of the remaining way per frame at 60 frames per second.
        const Vector3 expected = before + (goal - before) / 60.0f;
        EXPECT_NEAR(glm::length(follower->StartPosition() - expected), 0, 1e-5f);
    }
    state->Activate(false);
    // The way back starts from wherever the three frames led, x about 1.1475, and not from the
    // goal, which was never reached.
    const Vector3 before = follower->StartPosition();
    engine.RunFrames(1);
    const Vector3 home{1, 2, 4};
    EXPECT_NEAR(glm::length(follower->StartPosition() - (before + (home - before) / 60.0f)), 0,
                1e-5f);
}

TEST_F(PositionStateTest, FastSpeedArrivesInOneFrame) {
    // At 60 frames per second this speed asks for about 16.7 times the remaining way. Landing
    // exactly on the goal needs that share to be capped at 1; otherwise the position would
    // overshoot.
    Make(1000);
    engine.RunFrames(1);
    state->Activate(true);
    engine.RunFrames(1);
    EXPECT_EQ(follower->StartPosition(), Vector3(4, 2, 10));
}

TEST_F(SceneUtilitiesTest, RectCopierFollowsTheTargetsAnchoredPosition) {
    GameObject* own = nullptr;
    ui::RectTransform* target = nullptr;
    RectCopier* copier = nullptr;
    {
        Scene::ConstructionScope scope(scene);
        target = &scene.CreateGameObject("Target").AddComponent<ui::RectTransform>();
        target->anchoredPosition = {30, -40};
        own = &scene.CreateGameObject("Copy");
        own->AddComponent<ui::RectTransform>();
        copier = &own->AddComponent<RectCopier>();
        copier->targetForCopy = target;
    }
    engine.RunFrames(1);
    ui::RectTransform& rect = *own->GetComponent<ui::RectTransform>();
    EXPECT_EQ(rect.anchoredPosition, Vector2(30, -40));
    // A change made after the first copy must come through too, so copying once at the start would
    // not be enough.
    target->anchoredPosition = {5, 6};
    engine.RunFrames(1);
    EXPECT_EQ(rect.anchoredPosition, Vector2(5, 6));
    // Without a target it stays where it is.
    copier->targetForCopy = nullptr;
    // Differs from the last copied {5, 6}, so copying on from a remembered position would show up.
    rect.anchoredPosition = {1, 1};
    engine.RunFrames(1);
    EXPECT_EQ(rect.anchoredPosition, Vector2(1, 1));
}

TEST_F(SceneUtilitiesTest, PopulateGridFillsItsObjectWithCards) {
    // Declared outside the loop because each grid is given its address, and the grids of earlier
    // rounds are still in the scene when later frames run.
    ObjectTemplate card{"Card", [](GameObject&) {}};
    for (int count : {10, 3, 0}) {
        SCOPED_TRACE(count);
        GameObject& grid = scene.CreateGameObject("Grid");
        {
            Scene::ConstructionScope scope(scene);
            PopulateGrid& populate = grid.AddComponent<PopulateGrid>();
            populate.cardTemplate = &card;
            populate.cardNumber = count;
        }
        engine.RunFrames(1);
        ASSERT_EQ(grid.transform().childCount(), count);
        for (Transform* child : grid.transform().children()) {
            EXPECT_EQ(child->gameObject().name, "Card");
        }
        engine.RunFrames(1);
        // Filling again on the second frame would give 20 children instead of 10.
        EXPECT_EQ(grid.transform().childCount(), count);  // only before the first frame
    }
}

TEST_F(SceneUtilitiesTest, ActiveModelShowsOneOfTwo) {
    GameObject& on = scene.CreateGameObject("On");
    GameObject& off = scene.CreateGameObject("Off");
    ActiveModel& model = scene.CreateGameObject("Model").AddComponent<ActiveModel>();
    model.Actived = &on;
    model.Deactivated = &off;
    // No frame runs in between, so Set has to switch both objects at once. The sequence covers a
    // change in each direction.
    for (bool value : {true, false, true}) {
        model.Set(value);
        EXPECT_EQ(on.activeSelf(), value);
        EXPECT_EQ(off.activeSelf(), !value);
    }
}

TEST_F(SceneUtilitiesTest, EachPressOfSSavesTheNextNumberedScreenshot) {
    testing::TempFolder temp;
    const std::filesystem::path folder = DataFolder::Prepare({temp.path().string(), {}, {}, {}});
    SetScreenCaptureAvailable(true);
    // The number is a static member that outlives the scene, so it is set to 0 for the expected
    // names and again at the end.
    ScreenShoter::currentNumber = 0;
    scene.CreateGameObject("Shooter").AddComponent<ScreenShoter>();
    scene.CreateGameObject("Second").AddComponent<ScreenShoter>();  // shares the number
    // A key other than S must leave the list of pending captures empty.
    input::PressKey(Key::A);
    engine.RunFrames(2);
    EXPECT_TRUE(PendingScreenCaptures().empty());
    input::PressKey(Key::S);
    // Three frames follow a single press, yet each shooter may add just one picture, so S counts
    // when it goes down and not for every frame after it.
    engine.RunFrames(3);
    input::PressKey(Key::S);
    engine.RunFrames(1);
    const std::string shots = (folder / "screenshots").string();
    // Two shooters times two presses make four files. The first press takes numbers 0 and 1 and
    // the second takes 2 and 3, with no name used twice.
    EXPECT_EQ(PendingScreenCaptures(),
              (std::vector<std::string>{shots + "/ScreenShot_0.png", shots + "/ScreenShot_1.png",
                                        shots + "/ScreenShot_2.png", shots + "/ScreenShot_3.png"}));
    EXPECT_EQ(ScreenShoter::currentNumber, 4);
    SetScreenCaptureAvailable(false);
    ScreenShoter::currentNumber = 0;
}

}  // namespace
}  // namespace kivo
