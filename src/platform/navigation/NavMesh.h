#pragma once
// The scene's navigation mesh, on Recast/Detour. It is baked when a scene has loaded, from the scene's
// NavMeshSource objects, and moves every NavAgent in the frame step.
#include "platform/core/Engine.h"

#include <memory>
#include <vector>

namespace zeph {

class NavAgent;
struct NavMeshData;

struct NavBakeSettings {
    float cellSize = 0.5f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f;
};

class NavMesh : public EngineSystem {
public:
    NavMesh();
    ~NavMesh() override;

    static NavMesh& get() { return Engine::get().system<NavMesh>(); }

    NavBakeSettings settings;
    // Bakes from the active NavMeshSource objects now; false (and a log line) when nothing walkable came out.
    bool bake();
    bool isBaked() const;
    double lastBakeMilliseconds() const { return bakeMs_; }

    // The nearest point on the walkable area within maxDistance of `near`.
    bool samplePosition(const Vec3& near, float maxDistance, Vec3& out) const;
    // The straight-line corners of the path from `from` to `to` (empty when there is none).
    std::vector<Vec3> findPath(const Vec3& from, const Vec3& to) const;

    void frameStep(float dt) override;
    void sceneLoaded() override;
    void sceneUnloading() override;

private:
    friend class NavAgent;
    void addAgent(NavAgent& a);
    void removeAgent(NavAgent& a);

    std::unique_ptr<NavMeshData> data_;
    std::vector<NavAgent*> agents_;
    double bakeMs_ = 0.0;
};

} // namespace zeph
