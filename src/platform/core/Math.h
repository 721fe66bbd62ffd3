#pragma once
// World convention: left-handed, x right, y up, z forward; metres and degrees.
// Euler angles apply roll (z), then pitch (x), then yaw (y); a positive x angle pitches down.
// glm's rotation formulas give exactly this convention when read with z as forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zeph {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

namespace math {

constexpr Vec3 right() {
    return {1.0f, 0.0f, 0.0f};
}
constexpr Vec3 up() {
    return {0.0f, 1.0f, 0.0f};
}
constexpr Vec3 forward() {
    return {0.0f, 0.0f, 1.0f};
}

// The rotation from Euler angles in degrees (x pitch, y yaw, z roll).
Quat fromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 toEuler(const Quat& q);
// Rotation about an axis by an angle in degrees.
Quat angleAxis(float degrees, const Vec3& axis);
// The rotation whose forward is `direction` and whose up leans toward `upHint`.
Quat lookRotation(const Vec3& direction, const Vec3& upHint = up());
float distance(const Vec3& a, const Vec3& b);
// Spherical interpolation of rotations, t clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);
float moveTowards(float current, float target, float maxDelta);
// A point moved toward `target` by at most `maxDelta` metres.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float clamp(float v, float lo, float hi);
float lerp(float a, float b, float t);

} // namespace math
} // namespace zeph
