/*
 * Provides rotation, distance and stepping helpers on top of glm, taking and returning angles in
 * degrees. The Euler conversions are a pair: fromEuler fixes the order of the three turns, and
 * toEuler relies on that same order to read them back from the matrix.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace zeph::math {

namespace {
float wrap360(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0.0f) w += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which this brings back to 0.
    if (w >= 360.0f) w -= 360.0f;
    return w;
}
} // namespace

// The axis may have any length except zero, which cannot be normalised.
Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat fromEuler(const Vec3& d) {
    return angleAxis(d.y, up()) * angleAxis(d.x, right()) * angleAxis(d.z, forward());
}

Vec3 toEuler(const Quat& q) {
    // Rotation matrix R = Ry * Rx * Rz; read the angles back from its entries.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sinPitch = -m[2][1];
    // Rounding can push the entry slightly past 1, where asin would return NaN.
    sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Within about 0.26 degrees of straight up or down, the entries used for yaw and roll shrink
    // towards zero and their angles become unreliable.
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& direction, const Vec3& upHint) {
    float len = glm::length(direction);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = direction / len;
    Vec3 r = glm::cross(upHint, f);
    // A direction parallel to the hint gives no right vector. Looking straight up with the default
    // hint, this substitute yields right (1, 0, 0) and so up (0, 0, -1).
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, -1) * f.y, f) + Vec3(1e-6f, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 9 towards 10 by 3 gives 10, not 12.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float length = glm::length(d);
    if (length <= maxDelta || length == 0.0f) return target;
    return current + d / length * maxDelta;
}

float clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
// t is not clamped here, unlike in slerp: lerp(0, 10, 1.5) gives 15.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace zeph::math
