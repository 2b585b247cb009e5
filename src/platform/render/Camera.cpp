/*
 * Keeps a list of enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the list that main() searches. The conversions into the viewport
 * and the viewport rays go through the projection and view matrices, while ScreenToWorldPoint
 * works directly from the field of view and the transform's axes. Pixel sizes are read from Input
 * on each call, so results follow the current screen size.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace kivo {

namespace {

std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

// Candidates are tried in the order they were enabled, so disabling and re-enabling a camera moves
// it to the back. Without a current engine the scene check is skipped.
Camera* Camera::main() {
    Engine* engine = Engine::current();
    Camera* first = nullptr;
    for (Camera* c : EnabledCameras()) {
        if (engine && &c->scene() != &engine->scene()) {
            continue;
        }
        if (c->mainCamera) {
            return c;
        }
        if (!first) {
            first = c;
        }
    }
    return first;
}

void Camera::OnEnable() {
    auto& list = EnabledCameras();
    // Keeps one entry per camera if it is enabled twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void Camera::OnDisable() {
    std::erase(EnabledCameras(), this);
}

// The list holds raw pointers, so a camera must leave it before its memory goes; erasing one
// already removed does nothing.
Camera::~Camera() {
    std::erase(EnabledCameras(), this);
}

int Camera::pixelWidth() const {
    return Input::screenWidth();
}

int Camera::pixelHeight() const {
    return Input::screenHeight();
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Matrix4 cameraToWorld =
        glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Camera space of the world looks down +z; OpenGL's looks down -z.
    return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

Matrix4 Camera::projectionMatrix(float aspectRatio) const {
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspectRatio, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 clip = projectionMatrix() * worldToCameraMatrix() * Vector4(world, 1.0f);
    const float depth = glm::dot(world - transform().position(), transform().forward());
    // For this projection clip.w is the depth, so a point level with the camera would divide by
    // zero and gets the centre instead. Behind the camera w is negative and x and y come out
    // mirrored; check that z is positive.
    if (std::fabs(clip.w) < 1e-12f) {
        return {0.5f, 0.5f, depth};
    }
    Vector3 ndc = Vector3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    // Half the picture's height at distance 1: with 60 degrees it is about 0.577, so a top-edge
    // point at z = 10 lies 5.77 above the axis.
    const float halfHeight = std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
    const float nx = screen.x / static_cast<float>(pixelWidth()) * 2 - 1;
    const float ny = screen.y / static_cast<float>(pixelHeight()) * 2 - 1;
    const Transform& t = transform();
    return t.position() + t.right() * (nx * halfHeight * aspect() * screen.z) +
           t.up() * (ny * halfHeight * screen.z) + t.forward() * screen.z;
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    const Vector2 ndc = viewport * 2.0f - 1.0f;
    // Unprojects the pixel at both depth ends of clip space, -1 (near) and 1 (far); the division
    // by w undoes the perspective.
    Vector4 nearPoint = inv * Vector4(ndc, -1, 1);
    Vector4 farPoint = inv * Vector4(ndc, 1, 1);
    Vector3 a = Vector3(nearPoint) / nearPoint.w;
    Vector3 b = Vector3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const Vector2& pixel) const {
    return ViewportPointToRay(
        {pixel.x / static_cast<float>(pixelWidth()), pixel.y / static_cast<float>(pixelHeight())});
}

}  // namespace kivo
