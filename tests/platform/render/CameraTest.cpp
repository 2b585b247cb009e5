/*
 * Checks that a camera's projections agree with each other and with its transform. The fixture
 * fixes a portrait screen size, and MakeCamera places posed cameras in the engine's scene. Two
 * tests push the same points through world, screen and back, or through world, screen and ray, for
 * a table of poses. Others pin down which way is right and up on the screen and how the field of
 * view maps to its edges. The last follows how Camera::main() changes as cameras are marked,
 * disabled, deactivated and destroyed.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"

namespace kivo {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    // The screen size belongs to the input module, not to the engine, so it outlives a test.
    // TearDown puts the defaults back for whatever runs next in the process.
    void SetUp() override { input::SetScreenSize(1080, 2340); }
    void TearDown() override {
        input::SetScreenSize(input::kDefaultScreenWidth, input::kDefaultScreenHeight);
    }

    // Adds one more camera to the scene on each call; earlier ones stay, so a loop over poses
    // piles them up. The tests therefore call the returned camera directly and leave
    // Camera::main() out of it.
    Camera& MakeCamera(const Vector3& position, const Vector3& euler) {
        GameObject& o = engine.scene().CreateGameObject("Camera");
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }

    Engine engine;
};

struct Pose {
    Vector3 position;
    Vector3 euler;
};

const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 6.2f, -3.5f}, {24, 0, 0}},
    {{3, 2, 10}, {10, 135, 0}},
    {{-5, 8, 40}, {60, -70, 15}},
};

const Vector3 kPoints[] = {{0, 0, 5}, {1.5f, -0.5f, 8}, {-3, 2, 20}, {0.2f, 0.1f, 1}};

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
    for (const Pose& pose : kPoses) {
        Camera& cam = MakeCamera(pose.position, pose.euler);
        for (const Vector3& local : kPoints) {
            // Points placed in front of the camera in its own frame.
            const Vector3 world = cam.transform().TransformPoint(local);
            // The screen z is the depth along the camera's forward axis, not a 0 to 1 depth value:
            // the local point (1.5, -0.5, 8) must give z = 8 in every pose. ScreenToWorldPoint
            // needs that depth to find the way back.
            const Vector3 screen = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            const Vector3 back = cam.ScreenToWorldPoint(screen);
            EXPECT_NEAR(glm::length(back - world), 0.0f, 2e-3f)
                << "pose " << pose.euler.y << " point " << local.x << "," << local.y;
        }
    }
}

TEST_F(CameraTest, ScreenPointRayPassesThroughTheWorldPoint) {
    for (const Pose& pose : kPoses) {
        Camera& cam = MakeCamera(pose.position, pose.euler);
        for (const Vector3& local : kPoints) {
            const Vector3 world = cam.transform().TransformPoint(local);
            const Vector3 screen = cam.WorldToScreenPoint(world);
            const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // The ray starts on the near plane in front of the camera...
            EXPECT_NEAR(
                glm::dot(ray.origin - cam.transform().position(), cam.transform().forward()),
                cam.nearClipPlane, 1e-3f);
            // ...and the point lies on it.
            const Vector3 toPoint = world - ray.origin;
            // Projects the point onto the ray. What is left after taking out that part is the
            // point's distance from the ray, which must be near zero.
            const float along = glm::dot(toPoint, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_NEAR(glm::length(toPoint - ray.direction * along), 0.0f, 2e-3f);
        }
    }
}

TEST_F(CameraTest, WorldRightShowsOnTheRightAndUpOnTop) {
    struct Case {
        float yaw;
        // At yaw 90 the camera looks along +x and its right is -z, so (5, 0, -1) lies 5 ahead and
        // 1 to the right.
        Vector3 rightOfView;  // a point ahead and to the right of the camera
    };
    // Positive yaw turns +z towards +x.
    const Case cases[] = {{0, {1, 0, 5}}, {90, {5, 0, -1}}, {180, {-1, 0, -5}}, {-90, {-5, 0, 1}}};
    for (const Case& c : cases) {
        Camera& cam = MakeCamera({0, 0, 0}, {0, c.yaw, 0});
        const Vector3 right = cam.WorldToScreenPoint(c.rightOfView);
        EXPECT_GT(right.x, 1080 * 0.5f) << "yaw " << c.yaw;
        EXPECT_GT(right.z, 0) << "yaw " << c.yaw;
        const Vector3 above = cam.WorldToScreenPoint(cam.transform().forward() * 5.0f + math::kUp);
        EXPECT_GT(above.y, 2340 * 0.5f) << "yaw " << c.yaw;
    }
}

TEST_F(CameraTest, ScreenCentreLooksForwardAndCornersSpanTheFieldOfView) {
    Camera& cam = MakeCamera({1, 2, 3}, {20, 40, 0});
    // Half of 1080 by 2340, the middle of the screen set in SetUp.
    const Ray centre = cam.ScreenPointToRay({540, 1170});
    EXPECT_NEAR(glm::dot(centre.direction, cam.transform().forward()), 1.0f, 1e-5f);
    // The middle of the top edge, so the angle to forward is half of the vertical field of view.
    const Ray top = cam.ScreenPointToRay({540, 2340});
    EXPECT_NEAR(math::Angle(top.direction, cam.transform().forward()), cam.fieldOfView * 0.5f,
                0.01f);
    EXPECT_GT(glm::dot(top.direction, cam.transform().up()), 0);
    const Vector3 viewport = cam.WorldToViewportPoint(centre.GetPoint(10));
    EXPECT_NEAR(viewport.x, 0.5f, 1e-4f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-4f);
}

TEST_F(CameraTest, MainPrefersTheMarkedEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera& marked = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), &first);
    marked.mainCamera = true;
    EXPECT_EQ(Camera::main(), &marked);
    marked.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    // Deactivating the object takes its camera out just as disabling the component did; with both
    // cameras out there is no main one.
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    marked.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &marked);
    engine.scene().Destroy(&marked.gameObject());
    // A whole frame runs between Destroy and the check, so the test doesn't depend on the object
    // vanishing at once.
    engine.RunFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace kivo
