#pragma once
// A small physics scene for the tests: an engine, objects with colliders, ground made from a height
// grid, and frames of exactly one fixed step each.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zeph::test {

class PhysicsWorldFixture : public ::testing::Test {
protected:
    static constexpr float step = Engine::fixedDeltaTime;

    PhysicsWorldFixture() {
        Log::setEcho(false);
        Log::clear();
    }

    PhysicsWorld& world() { return engine.system<PhysicsWorld>(); }

    SceneObject& object(const std::string& name, const Vec3& position, SceneObject* parent = nullptr) {
        SceneObject& o = engine.createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }

    BoxCollider& box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f)) {
        return object(name, position).add<BoxCollider>(size);
    }

    // A height grid `cells` x `cells` cells of `spacing` metres whose height is `height(x, z)` in local
    // metres.
    static std::shared_ptr<HeightGrid> grid(int cells, float spacing,
                                            const std::function<float(float, float)>& height) {
        auto g = std::make_shared<HeightGrid>();
        g->columns = cells + 1;
        g->rows = cells + 1;
        g->spacing = spacing;
        for (int r = 0; r < g->rows; ++r)
            for (int c = 0; c < g->columns; ++c)
                g->heights.push_back(
                    height(static_cast<float>(c) * spacing, static_cast<float>(r) * spacing));
        return g;
    }

    // Ground from (-20, -20) to (20, 20) in x and z, tagged "Ground".
    HeightFieldCollider& ground(const std::function<float(float, float)>& height = [](float, float) {
        return 0.0f;
    }) {
        SceneObject& o = object("Ground", Vec3(-20.0f, 0.0f, -20.0f));
        o.tag = "Ground";
        // Heights are given in world x and z.
        return o.add<HeightFieldCollider>(
            grid(40, 1.0f, [&](float x, float z) { return height(x - 20.0f, z - 20.0f); }));
    }

    void steps(int n) { engine.runFrames(n, step); }

    // Where a ray straight down at (x, z) meets something, or NaN.
    float surfaceAt(float x, float z) {
        RayHit hit;
        if (!Physics::raycast(Vec3(x, 100.0f, z), Vec3(0, -1, 0), hit)) return std::nanf("");
        return hit.point.y;
    }

    Engine engine;
};

// Records the trigger events its object receives, with the other collider's object name.
class TriggerProbe : public BehaviourOf<TriggerProbe> {
public:
    std::vector<std::string> events;
    std::vector<Collider*> others;
    void onTriggerEnter(Collider& other) override { record("enter ", other); }
    void onTriggerExit(Collider& other) override { record("exit ", other); }
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

private:
    void record(const std::string& what, Collider& other) {
        events.push_back(what + other.object().name);
        others.push_back(&other);
    }
};

} // namespace zeph::test
