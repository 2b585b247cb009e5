#pragma once

// Vectors and rotations of the game world. The world is laid out with +X to the
// right, +Y up and +Z forward (the course runs along +Z); positive rotation
// about Y turns +Z towards +X.

// The parts of GLM the game uses, not all of it (this header is everywhere).
#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace kivo {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace math {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline const Vector3 kForward{0, 0, 1};
inline const Vector3 kRight{1, 0, 0};
inline const Vector3 kUp{0, 1, 0};

inline Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}

// Rotation from Euler angles in degrees: z first, then x, then y.
inline Quaternion Euler(float x, float y, float z) {
    return glm::angleAxis(y * kDeg2Rad, kUp) * glm::angleAxis(x * kDeg2Rad, kRight) *
           glm::angleAxis(z * kDeg2Rad, kForward);
}
inline Quaternion Euler(const Vector3& e) {
    return Euler(e.x, e.y, e.z);
}

// The matrix of a pose: scale, then rotation, then the position, built
// directly rather than multiplied out (as a transform builds its own).
inline Matrix4 PoseMatrix(const Vector3& position, const Quaternion& rotation,
                          const Vector3& scale = Vector3(1)) {
    Matrix4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

// Euler angles in degrees in [0, 360), inverse of Euler().
Vector3 EulerAngles(const Quaternion& q);

inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

// Unsigned angle between two vectors in degrees.
float Angle(const Vector3& a, const Vector3& b);

inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Approximate float equality with a tolerance scaled to the operands.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}

inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

}  // namespace math
}  // namespace kivo
