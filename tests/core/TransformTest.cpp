/*
 * Pins down the conventions of the maths helpers and of Transform: +z is forward, +x right, +y up,
 * and angles are in degrees. Expected vectors are worked out by hand and compared within a
 * tolerance, because rotations leave small floating-point errors.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

TEST(Transform, WorldConventionAxes) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    // Positive yaw turns right, positive pitch looks down.
    for (Case c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{0, -90, 0}, {-1, 0, 0}}, Case{{90, 0, 0}, {0, -1, 0}},
                   Case{{0, 180, 0}, {0, 0, -1}}}) {
        Quat q = math::fromEuler(c.euler);
        expectNear(q * math::forward(), c.forward);
    }
}

TEST(Transform, RightAxisOfAHeading) {
    Vec3 f = glm::normalize(Vec3(0.3f, 0.0f, 0.8f));
    Quat q = math::lookRotation(f);
    // A level heading turned 90 degrees to the right: (0, 0, 1) would give (1, 0, 0).
    expectNear(q * math::right(), glm::normalize(Vec3(f.z, 0, -f.x)));
}

TEST(Transform, EulerRoundTrip) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 45, 0), Vec3(0, 270, 15), Vec3(80, 100, 200)}) {
        Vec3 back = math::toEuler(math::fromEuler(e));
        Quat a = math::fromEuler(e), b = math::fromEuler(back);
        // Compares rotations, not angles, as different angle triples can give one rotation. q and
        // -q are the same rotation too, hence the absolute value.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    // A negative pitch comes back as its positive equivalent: -10 + 360 = 350.
    expectNear(math::toEuler(math::fromEuler({-10, 0, 0})), {350, 0, 0}, 1e-3f);
}

TEST(Transform, ChildFollowsParentPoseAndScale) {
    Engine engine;
    auto& parent = engine.createObject("p");
    auto& child = engine.createObject("c", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale(Vec3(2.0f));
    child.transform().setLocalPosition({0, 0, 1});
    // The parent's yaw turns local +z to world +x and its scale doubles the offset: 10 + 2 * 1 =
    // 12.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    child.transform().setPosition({10, 0, 4});
    // The world offset (0, 0, 4) lies along the parent's local -x, and the scale halves it: -4 / 2
    // = -2.
    expectNear(child.transform().localPosition(), {-2, 0, 0});
    expectNear(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST(Transform, ReparentKeepsTheWorldPose) {
    Engine engine;
    auto& a = engine.createObject("a");
    auto& b = engine.createObject("b");
    b.transform().setPosition({1, 2, 3});
    b.transform().setEulerAngles({0, 45, 0});
    a.transform().setPosition({-5, 0, 0});
    a.transform().setEulerAngles({0, 30, 0});
    b.setParent(&a);
    expectNear(b.transform().position(), {1, 2, 3});
    expectNear(b.transform().eulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST(Transform, LookAtAndRotate) {
    Engine engine;
    auto& o = engine.createObject("o");
    o.transform().lookAt({0, 0, -10});
    expectNear(o.transform().forward(), {0, 0, -1});
    o.transform().setRotation(Quat(1, 0, 0, 0));
    o.transform().rotate(Vec3(0, 90, 0));
    expectNear(o.transform().forward(), {1, 0, 0});
    // Forward already lies on the world x axis, so it stays put and only up turns, from +y to +z.
    // About the object's own right axis, forward would move.
    o.transform().rotate(math::right(), 90.0f, Space::world);
    expectNear(o.transform().forward(), {1, 0, 0});
    expectNear(o.transform().up(), {0, 0, 1});
    o.transform().setPosition({1, 0, 0});
    o.transform().setRotation(Quat(1, 0, 0, 0));
    o.transform().rotateAround({0, 0, 0}, math::up(), 90.0f);
    expectNear(o.transform().position(), {0, 0, -1});
}
