#pragma once
// A small navigation world for the tests: an engine, a flat 40 m square of ground with its top at y = 0
// (x and z from -20 to 20) and a 4 m × 2 m × 4 m rock standing in its middle, baked.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zeph::test {

constexpr float frameTime = 1.0f / 60.0f;
constexpr float rockHalf = 2.0f;

inline float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

inline bool insideRock(const Vec3& p) {
    return std::fabs(p.x) < rockHalf && std::fabs(p.z) < rockHalf;
}

inline float yawOf(const SceneObject& o) {
    const Vec3 f = o.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

class NavWorld : public ::testing::Test {
protected:
    NavWorld() {
        Log::setEcho(false);
        Log::clear();
    }

    void SetUp() override {
        addBox("Ground", Vec3(0.0f), Vec3(40.0f, 1.0f, 40.0f), Vec3(0.0f, -0.5f, 0.0f), true);
        addBox("Rock", Vec3(0.0f, 1.0f, 0.0f), Vec3(2.0f * rockHalf, 2.0f, 2.0f * rockHalf), Vec3(0.0f),
               false);
        ASSERT_TRUE(nav().bake());
    }

    NavMesh& nav() { return NavMesh::get(); }

    SceneObject& addBox(const char* name, const Vec3& position, const Vec3& size, const Vec3& center,
                        bool walkable) {
        SceneObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        auto& s = o.add<NavMeshSource>();
        s.size = size;
        s.center = center;
        s.walkable = walkable;
        return o;
    }

    NavAgent& addAgent(const Vec3& position, float speed = 3.5f) {
        SceneObject& o = engine.createObject("Animal");
        o.transform().setPosition(position);
        auto& a = o.add<NavAgent>();
        a.speed = speed;
        return a;
    }

    Vec3 at(const NavAgent& a) const { return a.object().transform().position(); }

    // Steps frames until the agent has no distance left (or the time runs out); returns the seconds taken.
    float walk(NavAgent& a, float maxSeconds) {
        float t = 0.0f;
        while (t < maxSeconds) {
            engine.frame(frameTime);
            t += frameTime;
            if (a.hasPath() && a.remainingDistance() < 1e-3f) break;
        }
        return t;
    }

    Engine engine;
};

} // namespace zeph::test
