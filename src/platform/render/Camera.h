#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/physics/Ray.h"

namespace kivo {

// A perspective camera looking along its transform's forward (+z), with +x to
// the right of the picture and +y up.
//
// Screen points are in pixels of the input's screen (Input::screenWidth and
// screenHeight), from the bottom-left corner, as touches are; the z of a
// screen point is the distance in front of the camera in world units.
class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Camera::main() prefers a camera marked as the main one.
    bool mainCamera = false;
    // Renderers marked hideNearCamera whose box comes closer to the camera
    // than this are not drawn (they still cast shadows): pieces passing
    // between the camera and what it follows never fill the picture. 0: off.
    float hideNearDistance = 0;

    // The first enabled camera of the running scene marked main, else the first
    // enabled one; null when there is none.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // OpenGL conventions: the view looks down -z of camera space and clip
    // space spans [-1, 1]. The x of the view is mirrored relative to a
    // right-handed look-at so the world's +x shows on the right.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 projectionMatrix(float aspectRatio) const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // (0, 0) bottom-left to (1, 1) top-right, z as for screen points.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The ray from the near plane through a screen pixel, direction unit length.
    Ray ScreenPointToRay(const Vector2& screenPixel) const;
    Ray ViewportPointToRay(const Vector2& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

}  // namespace kivo
