/*
 * Turns rotations into Euler angles, builds them from directions and measures angles between
 * vectors, with a fixed answer for each degenerate input instead of NaN.
 */
#include "platform/base/Math.h"

namespace kivo::math {

namespace {

float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) {
        r += 360.0f;
    }
    // -30 becomes 330. A tiny negative angle plus 360 rounds to exactly 360 in float, which must
    // read as 0.
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Column-major: m[col][row].
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90, y and z turn about the same axis, so y takes the whole turn: (90,
        // 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) {
        return Identity();
    }
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // `up` is zero or parallel to f and gives no right vector, so another axis stands in:
        // kForward when f is nearly vertical, otherwise kUp.
        r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    // With a zero vector there is no angle to measure, and 0 is returned before the division.
    if (denom < 1e-15f) {
        return 0;
    }
    float d = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

}  // namespace kivo::math
