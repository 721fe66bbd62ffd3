#pragma once
// A navigation agent: walks its object over the navigation mesh toward a destination, turning at
// `angularSpeed` and keeping to the ground height. Disabling the behaviour leaves the object where it is.
//
// The agent owns its object's world position (and yaw while it moves). Game code that places the object
// elsewhere warps the agent: it is snapped to the mesh from the new place and re-plans toward its
// destination.
#include "platform/core/Engine.h"

#include <cstdint>
#include <vector>

namespace zeph {

class NavMesh;

class NavAgent : public BehaviourOf<NavAgent> {
public:
    float speed = 3.5f;          // metres per second; 0 stops the agent at once
    float angularSpeed = 120.0f; // degrees per second
    float acceleration = 8.0f;   // metres per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f; // the object stands this far above the mesh

    NavAgent() = default;
    NavAgent(const NavAgent& other);
    ~NavAgent() override;

    // Plans a path to the point nearest `target` on the mesh; false when there is none.
    // Setting the same destination again is cheap; a target that drifts is re-planned within the
    // mesh's per-frame budget. Before the mesh is baked the target is kept and planned once it is.
    bool setDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return !corners_.empty(); }
    // Metres left along the path; 0 without a path and once arrived.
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
    // Follows the object if game code moved it, and re-attaches after a new bake.
    void sync();
    bool snapTo(const Vec3& objectPosition);
    bool planNow(const Vec3& target);
    void clearPath();
    void turnToward(const Vec3& direction, float dt);
    void writePosition();

    Vec3 destination_{0.0f};
    std::vector<Vec3> corners_;
    std::vector<float> cornerRemaining_; // metres from each corner to the end of the path
    std::size_t nextCorner_ = 0;
    Vec3 velocity_{0.0f};
    float currentSpeed_ = 0.0f;
    bool stopped_ = false;
    bool onMesh_ = false;

    NavMesh* system_ = nullptr; // set while registered
    unsigned generation_ = 0;   // the mesh generation navPos_ and polyRef_ belong to
    std::uint64_t polyRef_ = 0;
    Vec3 navPos_{0.0f};      // on the mesh
    Vec3 lastWritten_{0.0f}; // the object's position as this agent last left it

    // Planning state.
    bool requested_ = false;   // a destination is wanted
    bool planned_ = false;     // a plan was attempted for the current request
    bool planPartial_ = false; // the last plan stops short of the target
    bool planQueued_ = false;
    Vec3 lastRequest_{0.0f};   // target of the latest setDestination
    Vec3 plannedTarget_{0.0f}; // target the current path was planned for
    double planTime_ = 0.0;    // game seconds
};

} // namespace zeph
