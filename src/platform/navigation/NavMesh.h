#pragma once
// The scene's navigation mesh, on Recast/Detour. It is baked when a scene has loaded, from the scene's
// NavMeshSource objects, and moves every NavAgent in the frame step.
//
// Path planning is budgeted: an agent plans at once when it gets a new destination, but an agent whose
// target only drifts (a chased player, a destination set again every frame) keeps its path and queues a
// re-plan, and at most `replanBudget` queued re-plans run per frame.
#include "platform/core/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zeph {

class NavAgent;
struct NavMeshData;

struct NavBakeSettings {
    float cellSize = 0.5f;   // metres, horizontal voxel size
    float cellHeight = 0.2f; // metres, vertical voxel size
    float agentHeight = 2.0f;
    float agentRadius = 0.5f; // walkable area keeps this far from walls and obstacles
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f; // degrees
};

class NavMesh : public EngineSystem {
public:
    static constexpr SystemOrder order = SystemOrder::navigation;
    NavMesh();
    ~NavMesh() override;

    static NavMesh& get() { return Engine::get().system<NavMesh>(); }

    NavBakeSettings settings;
    // Queued re-plans (drifting targets) served per frame; new destinations always plan at once.
    int replanBudget = 8;

    // Bakes from the active NavMeshSource objects now; false (and a log line) when nothing walkable came out.
    // A failed bake leaves no mesh. Agents re-attach to the new mesh in their next step.
    //
    // Baked tiles are kept under a digest of everything the bake reads (the sources' triangles in world
    // space, the footprints of obstacles, the settings): a bake whose inputs match an earlier one in this
    // process, or one saved in `cacheFolder`, builds the mesh from those tiles instead of baking them.
    bool bake();
    bool isBaked() const;
    double lastBakeMilliseconds() const { return bakeMs_; }

    // Where baked tiles are saved between runs, one file per digest; empty: kept in memory only. A file
    // that does not hold together is baked again and written afresh.
    static inline std::string cacheFolder;
    // Tiles baked when the game was built, read before `cacheFolder` and never written; empty: none. A
    // level whose inputs have changed since finds no file under its digest there and bakes as before.
    static inline std::string shippedCacheFolder;
    enum class BakeSource { baked, memory, disk };
    BakeSource lastBakeSource() const { return lastSource_; }
    // Forgets the tiles kept in memory (the files stay).
    static void forgetKeptBakes();
    int polygonCount() const;

    // The nearest point on the walkable area within maxDistance (metres, straight line) of `near`.
    bool samplePosition(const Vec3& near, float maxDistance, Vec3& out) const;
    // The straight-line corners of the path from `from` to `to`, both ends included; empty when either end
    // is off the mesh or `to` cannot be reached from `from`.
    std::vector<Vec3> findPath(const Vec3& from, const Vec3& to) const;

    void frameStep(float dt) override;
    void sceneLoaded() override;
    void sceneUnloading() override;

private:
    friend class NavAgent;
    void addAgent(NavAgent& a);
    void removeAgent(NavAgent& a);
    void dropMesh();

    // Queries for the agents; a poly reference is Detour's, widened.
    bool nearest(const Vec3& p, const Vec3& halfExtents, Vec3& out, std::uint64_t& ref) const;
    // Plans from (startRef, start) to (endRef, end) into `corners` (start first). `partial` when the end
    // cannot be reached and the path stops at the closest reachable point.
    bool plan(std::uint64_t startRef, const Vec3& start, std::uint64_t endRef, const Vec3& end,
              std::vector<Vec3>& corners, bool& partial) const;
    // Moves along the surface from `pos` toward `goal`, sliding along walls; updates `ref` and `pos`
    // (height from the detail mesh).
    bool moveAlong(std::uint64_t& ref, Vec3& pos, const Vec3& goal) const;
    bool isValid(std::uint64_t ref) const;
    void queuePlan(NavAgent& a);
    void cancelPlan(NavAgent& a);
    void serveQueuedPlans();

    std::unique_ptr<NavMeshData> data_;
    std::vector<NavAgent*> agents_;
    std::vector<NavAgent*> planQueue_;
    unsigned generation_ = 1; // changes whenever the mesh is baked or dropped
    double bakeMs_ = 0.0;
    BakeSource lastSource_ = BakeSource::baked;
};

} // namespace zeph
