#pragma once
// A navigation agent: walks its object over the navigation mesh toward a destination, turning at
// `angularSpeed` and keeping to the ground height. Disabling the behaviour leaves the object where it is.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class NavAgent : public BehaviourOf<NavAgent> {
public:
    float speed = 3.5f;          // metres per second
    float angularSpeed = 120.0f; // degrees per second
    float acceleration = 8.0f;   // metres per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;

    NavAgent() = default;
    NavAgent(const NavAgent& other);
    ~NavAgent() override;

    // Plans a path to the point nearest `target` on the mesh; false when there is none.
    // Setting the same destination again is cheap.
    bool setDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return !corners_.empty(); }
    // Metres left along the path; 0 without a path.
    float remainingDistance() const;
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped) { stopped_ = stopped; }
    void resetPath();
    // Puts the agent at a point (snapped to the mesh), dropping its path.
    bool warp(const Vec3& position);
    bool isOnNavMesh() const { return onMesh_; }
    Vec3 velocity() const { return velocity_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMesh;
    void step(float dt);

    Vec3 destination_{0.0f};
    std::vector<Vec3> corners_;
    std::size_t nextCorner_ = 0;
    Vec3 velocity_{0.0f};
    bool stopped_ = false;
    bool onMesh_ = false;
    bool registered_ = false;
};

} // namespace zeph
