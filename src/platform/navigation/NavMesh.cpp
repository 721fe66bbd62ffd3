// Navigation on Recast/Detour.
//
// Bake: the walkable sources become triangles in world space, marked walkable by slope and rasterized
// first; obstacle sources are rasterized after them as solid, unwalkable geometry (so they also block head
// room), and their footprints (convex hull in x/z, from just below their base to their top) are marked
// unwalkable in the compact heightfield before it is eroded by the agent radius, so that even an obstacle
// lower than a step keeps agents a radius away. The mesh is baked in square tiles of 32 cells: on open
// ground a single tile would end up as a few polygons tens of metres across, and the detail mesh of such a
// polygon (at most 127 vertices) cannot follow rolling terrain, so agents would float or sink by metres.
//
// Agents: one shared query object and fixed buffers serve every agent; an agent keeps the corners of its
// straight path and walks them with moveAlongSurface, which keeps it on the mesh, taking its height from
// the detail mesh. Nothing here crowds or steers agents around each other: a thousand animals must stay
// cheap. Full A* searches happen when an agent gets a new destination (a discrete game event) and, for
// drifting targets, from a queue served `replanBudget` agents per frame.
#include "platform/navigation/NavMesh.h"

#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshSource.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace zeph {

namespace {

// Tiles keep polygons small enough for the detail mesh to follow rolling ground.
constexpr int tileCells = 32;
constexpr int maxPathPolys = 1024;
constexpr int maxCorners = maxPathPolys;
constexpr int maxVisited = 16;
constexpr unsigned short walkFlag = 1;

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
    void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
    void operator()(rcContourSet* c) const { rcFreeContourSet(c); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* d) const { rcFreePolyMeshDetail(d); }
};
template <class T> using Owned = std::unique_ptr<T, NavMeshDeleter>;

// Recast's messages go to the game log.
class BakeContext : public rcContext {
public:
    BakeContext() : rcContext(false) { enableLog(true); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Its warnings are about small repairs it made; only failures are worth a line.
        if (category == RC_LOG_ERROR)
            Log::error("navmesh: " + std::string(msg, static_cast<std::size_t>(std::max(len, 0))));
    }
};

// Triangles in world space, with an area per triangle.
struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;

    int vertexCount() const { return static_cast<int>(verts.size() / 3); }
    int triangleCount() const { return static_cast<int>(tris.size() / 3); }
    void addVertex(const Vec3& v) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
    }
    void addTriangle(int a, int b, int c) {
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(c);
    }
};

// A footprint to cut out: convex polygon in x/z (y unused) and a height range.
struct Footprint {
    std::vector<float> verts;
    float minY = 0.0f, maxY = 0.0f;
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
};

// An object's local-to-world map, read once from its transform (transforms are affine).
struct Affine {
    Vec3 origin, ax, ay, az;
    explicit Affine(const Transform& t) {
        origin = t.transformPoint(Vec3(0.0f));
        ax = t.transformPoint(Vec3(1, 0, 0)) - origin;
        ay = t.transformPoint(Vec3(0, 1, 0)) - origin;
        az = t.transformPoint(Vec3(0, 0, 1)) - origin;
    }
    Vec3 operator()(const Vec3& p) const { return origin + ax * p.x + ay * p.y + az * p.z; }
    // A mirroring map turns the winding of every triangle over.
    bool mirrors() const { return glm::dot(glm::cross(ax, ay), az) < 0.0f; }
};

// Appends a source's triangles in world space; false (with a log line) when its data are unusable.
bool appendSource(const NavMeshSource& s, Soup& out) {
    const Affine map(s.transform());
    const int base = out.vertexCount();
    const bool flip = map.mirrors();
    auto tri = [&](int a, int b, int c) {
        if (flip)
            out.addTriangle(base + a, base + c, base + b);
        else
            out.addTriangle(base + a, base + b, base + c);
    };
    const std::string& name = s.object().name;

    if (s.mesh) {
        const TriangleMesh& m = *s.mesh;
        if (m.indices.size() % 3 != 0) {
            Log::warning("navmesh: source " + name + " has a mesh with a partial triangle; skipped");
            return false;
        }
        const auto n = m.vertices.size();
        for (unsigned i : m.indices)
            if (i >= n) {
                Log::warning("navmesh: source " + name + " has a mesh index out of range; skipped");
                return false;
            }
        for (const Vec3& v : m.vertices)
            out.addVertex(map(v));
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
            tri(static_cast<int>(m.indices[i]), static_cast<int>(m.indices[i + 1]),
                static_cast<int>(m.indices[i + 2]));
        return true;
    }

    if (s.grid) {
        const HeightGrid& g = *s.grid;
        if (g.columns < 2 || g.rows < 2 ||
            g.heights.size() < static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows)) {
            Log::warning("navmesh: source " + name + " has a height grid without enough samples; skipped");
            return false;
        }
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c)
                out.addVertex(map(Vec3(static_cast<float>(c) * g.spacing,
                                       g.heights[static_cast<std::size_t>(r) * g.columns + c],
                                       static_cast<float>(r) * g.spacing)));
        for (int r = 0; r + 1 < g.rows; ++r)
            for (int c = 0; c + 1 < g.columns; ++c) {
                const int v00 = r * g.columns + c, v10 = v00 + 1;
                const int v01 = v00 + g.columns, v11 = v01 + 1;
                tri(v00, v01, v10);
                tri(v10, v01, v11);
            }
        return true;
    }

    const Vec3 h = s.size * 0.5f;
    for (int i = 0; i < 8; ++i)
        out.addVertex(map(s.center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z)));
    // Corner i has x from bit 0, y from bit 1, z from bit 2. Faces wound to point outward.
    static constexpr int faces[12][3] = {
        {2, 6, 3}, {3, 6, 7}, // top (+y)
        {0, 1, 4}, {1, 5, 4}, // bottom
        {0, 4, 2}, {2, 4, 6}, // -x
        {1, 3, 5}, {3, 7, 5}, // +x
        {0, 2, 1}, {1, 2, 3}, // -z
        {4, 5, 6}, {5, 7, 6}, // +z
    };
    for (const auto& f : faces)
        tri(f[0], f[1], f[2]);
    return true;
}

// The convex hull in x/z of the vertices from `first` on (monotone chain), with their height range.
Footprint footprintOf(const Soup& soup, int first) {
    std::vector<Vec2> pts;
    Footprint fp;
    fp.minY = INFINITY;
    fp.maxY = -INFINITY;
    for (int i = first; i < soup.vertexCount(); ++i) {
        const float* v = &soup.verts[static_cast<std::size_t>(i) * 3];
        pts.emplace_back(v[0], v[2]);
        fp.minY = std::min(fp.minY, v[1]);
        fp.maxY = std::max(fp.maxY, v[1]);
    }
    std::sort(pts.begin(), pts.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return fp;
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> hull(pts.size() * 2);
    std::size_t k = 0;
    for (const Vec2& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        const Vec2& p = pts[i];
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p) <= 0.0f)
            --k;
        hull[k++] = p;
    }
    hull.resize(k - 1);
    if (hull.size() < 3) return fp;
    fp.minX = fp.minZ = INFINITY;
    fp.maxX = fp.maxZ = -INFINITY;
    for (const Vec2& p : hull) {
        fp.minX = std::min(fp.minX, p.x);
        fp.maxX = std::max(fp.maxX, p.x);
        fp.minZ = std::min(fp.minZ, p.y);
        fp.maxZ = std::max(fp.maxZ, p.y);
        fp.verts.push_back(p.x);
        fp.verts.push_back(0.0f);
        fp.verts.push_back(p.y);
    }
    return fp;
}

void growBounds(const Soup& soup, float* bmin, float* bmax, bool heightOnly) {
    for (int i = 0; i < soup.vertexCount(); ++i) {
        const float* v = &soup.verts[static_cast<std::size_t>(i) * 3];
        for (int a = 0; a < 3; ++a) {
            if (heightOnly && a != 1) continue;
            bmin[a] = std::min(bmin[a], v[a]);
            bmax[a] = std::max(bmax[a], v[a]);
        }
    }
}

Vec3 toVec(const float* f) {
    return {f[0], f[1], f[2]};
}

int ceilLog2(int n) {
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

struct BakeInput {
    Soup ground;
    Soup obstacles;
    std::vector<Footprint> footprints;
};

// Bakes one tile at a time from the whole scene's triangles, which are sorted into tiles once.
class TileBaker {
public:
    TileBaker(rcContext& ctx, const rcConfig& base, const BakeInput& in, int tilesX, int tilesZ,
              const NavBakeSettings& settings)
        : ctx_(ctx), base_(base), in_(in), tilesX_(tilesX), tilesZ_(tilesZ), settings_(settings),
          tileWorld_(static_cast<float>(base.tileSize) * base.cs),
          margin_(static_cast<float>(base.borderSize) * base.cs) {
        groundBins_ = bin(in.ground);
        obstacleBins_ = bin(in.obstacles);
    }

    // Makes the Detour data of tile (x, z); `data` stays null when the tile has nothing walkable.
    bool build(int x, int z, unsigned char*& data, int& size, int& polygons) {
        data = nullptr;
        size = polygons = 0;
        const std::size_t t = static_cast<std::size_t>(z) * tilesX_ + x;
        if (groundBins_[t].empty()) return true;

        rcConfig cfg = base_;
        cfg.width = cfg.height = cfg.tileSize + 2 * cfg.borderSize;
        cfg.bmin[0] = base_.bmin[0] + static_cast<float>(x) * tileWorld_ - margin_;
        cfg.bmin[2] = base_.bmin[2] + static_cast<float>(z) * tileWorld_ - margin_;
        cfg.bmax[0] = base_.bmin[0] + static_cast<float>(x + 1) * tileWorld_ + margin_;
        cfg.bmax[2] = base_.bmin[2] + static_cast<float>(z + 1) * tileWorld_ + margin_;

        Owned<rcHeightfield> hf(rcAllocHeightfield());
        if (!hf ||
            !rcCreateHeightfield(&ctx_, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return fail("could not create the heightfield");
        if (!rasterize(in_.ground, groundBins_[t], *hf, cfg)) return fail("could not rasterize the ground");
        // Obstacles after the ground: a span merged with one above it keeps the upper one's area.
        if (!rasterize(in_.obstacles, obstacleBins_[t], *hf, cfg))
            return fail("could not rasterize the obstacles");
        rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *hf);

        Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
            return fail("could not build the compact heightfield");
        hf.reset();
        for (const Footprint& fp : in_.footprints)
            if (!fp.verts.empty() && fp.maxX >= cfg.bmin[0] && fp.minX <= cfg.bmax[0] &&
                fp.maxZ >= cfg.bmin[2] && fp.minZ <= cfg.bmax[2])
                rcMarkConvexPolyArea(&ctx_, fp.verts.data(), static_cast<int>(fp.verts.size() / 3),
                                     fp.minY - settings_.agentMaxClimb, fp.maxY + cfg.ch, RC_NULL_AREA, *chf);
        if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx_, *chf) ||
            !rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return fail("could not build the regions");
        Owned<rcContourSet> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            return fail("could not build the contours");
        if (cset->nconts == 0) return true;
        Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh))
            return fail("could not build the polygon mesh");
        Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx_, *pmesh, *chf, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *dmesh))
            return fail("could not build the detail mesh");
        if (pmesh->npolys == 0) return true;
        // Recast lifts every detail vertex by a cell height, and span tops round the surface up by half a
        // cell on average: take both off, so that agents stand on the ground rather than above it.
        for (int i = 0; i < dmesh->nverts; ++i)
            dmesh->verts[i * 3 + 1] -= 1.5f * cfg.ch;
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? walkFlag : 0;

        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        params.walkableHeight = settings_.agentHeight;
        params.walkableRadius = settings_.agentRadius;
        params.walkableClimb = settings_.agentMaxClimb;
        params.tileX = x;
        params.tileY = z;
        rcVcopy(params.bmin, pmesh->bmin);
        rcVcopy(params.bmax, pmesh->bmax);
        params.bmin[1] -= 0.5f * cfg.ch; // the polygon vertices' half cell (see above)
        params.bmax[1] -= 0.5f * cfg.ch;
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        if (!dtCreateNavMeshData(&params, &data, &size))
            return fail("could not create the Detour data of a tile (" + std::to_string(pmesh->nverts) +
                        " vertices, " + std::to_string(pmesh->npolys) + " polygons)");
        polygons = pmesh->npolys;
        return true;
    }

private:
    using Bins = std::vector<std::vector<int>>;

    // The triangles of each tile, the tile taken with its border.
    Bins bin(const Soup& soup) const {
        Bins bins(static_cast<std::size_t>(tilesX_) * tilesZ_);
        auto tileOf = [&](float v, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld_)), 0, count - 1);
        };
        for (int t = 0; t < soup.triangleCount(); ++t) {
            float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
            for (int k = 0; k < 3; ++k) {
                const float* v =
                    &soup.verts[static_cast<std::size_t>(soup.tris[static_cast<std::size_t>(t) * 3 + k]) * 3];
                minX = std::min(minX, v[0]);
                maxX = std::max(maxX, v[0]);
                minZ = std::min(minZ, v[2]);
                maxZ = std::max(maxZ, v[2]);
            }
            if (maxX + margin_ < base_.bmin[0] || minX - margin_ > base_.bmax[0] ||
                maxZ + margin_ < base_.bmin[2] || minZ - margin_ > base_.bmax[2])
                continue;
            const int x0 = tileOf(minX - margin_, base_.bmin[0], tilesX_);
            const int x1 = tileOf(maxX + margin_, base_.bmin[0], tilesX_);
            const int z0 = tileOf(minZ - margin_, base_.bmin[2], tilesZ_);
            const int z1 = tileOf(maxZ + margin_, base_.bmin[2], tilesZ_);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    bins[static_cast<std::size_t>(z) * tilesX_ + x].push_back(t);
        }
        return bins;
    }

    bool rasterize(const Soup& soup, const std::vector<int>& tris, rcHeightfield& hf, const rcConfig& cfg) {
        if (tris.empty()) return true;
        indices_.clear();
        areas_.clear();
        for (int t : tris) {
            for (int k = 0; k < 3; ++k)
                indices_.push_back(soup.tris[static_cast<std::size_t>(t) * 3 + k]);
            areas_.push_back(soup.areas[static_cast<std::size_t>(t)]);
        }
        return rcRasterizeTriangles(&ctx_, soup.verts.data(), soup.vertexCount(), indices_.data(),
                                    areas_.data(), static_cast<int>(tris.size()), hf, cfg.walkableClimb);
    }

    bool fail(const std::string& what) {
        Log::error("navmesh: " + what);
        return false;
    }

    rcContext& ctx_;
    const rcConfig& base_;
    const BakeInput& in_;
    int tilesX_, tilesZ_;
    const NavBakeSettings& settings_;
    float tileWorld_, margin_;
    Bins groundBins_, obstacleBins_;
    std::vector<int> indices_;
    std::vector<unsigned char> areas_;
};

// ---- baked tiles kept for reuse ----
//
// A bake is a pure function of its inputs: the sources' triangles in world space with their areas, the
// obstacle footprints and the settings. Its tiles are kept under a digest of those inputs, in memory for
// the process (the last few bakes) and, when a cache folder is set, in a file per digest there. A level
// loaded again with the same ground and obstacles builds its Detour mesh from the kept tiles. A file is
// checked whole (length, digest, checksum, every tile's header) before any of it is used; one that fails
// is baked again and written afresh.

// Bump when the bake itself changes, so that tiles of an older bake are not reused.
constexpr std::uint32_t bakeVersion = 1;
constexpr std::size_t keptBakes = 8;
constexpr char fileMagic[8] = {'Z', 'N', 'A', 'V', 'T', 'I', 'L', 'E'};
constexpr std::uintmax_t largestCacheFile = 256u << 20;

// 64-bit FNV-1a over whatever is fed to it.
class Digest {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ull;
        }
    }
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    template <class T> void list(const std::vector<T>& v) {
        value(v.size());
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    std::uint64_t result() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

struct KeptTile {
    int x = 0, z = 0;
    std::vector<unsigned char> data; // Detour tile data
};

struct KeptBake {
    std::uint64_t key = 0;
    dtNavMeshParams params{};
    int polygons = 0;
    float bmin[3]{}, bmax[3]{};
    std::vector<KeptTile> tiles;
};

std::deque<KeptBake>& keptInMemory() {
    static std::deque<KeptBake> kept;
    return kept;
}

const KeptBake& keepInMemory(KeptBake&& bake) {
    auto& kept = keptInMemory();
    std::erase_if(kept, [&](const KeptBake& k) { return k.key == bake.key; });
    kept.push_back(std::move(bake));
    while (kept.size() > keptBakes)
        kept.pop_front();
    return kept.back();
}

const KeptBake* findInMemory(std::uint64_t key) {
    for (const KeptBake& k : keptInMemory())
        if (k.key == key) return &k;
    return nullptr;
}

std::filesystem::path cacheFile(const std::string& folder, std::uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return std::filesystem::path(folder) / name;
}

class Writer {
public:
    std::string out;
    void bytes(const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
};

class Reader {
public:
    Reader(const std::string& in, std::size_t end) : in_(in), end_(end) {}
    bool bytes(void* p, std::size_t n) {
        if (n > end_ - at_) return false;
        std::memcpy(p, in_.data() + at_, n);
        at_ += n;
        return true;
    }
    template <class T> bool value(T& v) { return bytes(&v, sizeof v); }
    std::size_t left() const { return end_ - at_; }

private:
    const std::string& in_;
    std::size_t end_;
    std::size_t at_ = 0;
};

std::uint64_t checksum(const std::string& s, std::size_t n) {
    Digest d;
    d.bytes(s.data(), n);
    return d.result();
}

// Writes through a temporary file and a rename, so that a reader never sees half a file.
void saveToDisk(const std::string& folder, const KeptBake& bake) {
    Writer w;
    w.bytes(fileMagic, sizeof fileMagic);
    w.value(bakeVersion);
    w.value(bake.key);
    w.value(bake.params);
    w.value(bake.polygons);
    w.value(bake.bmin);
    w.value(bake.bmax);
    w.value(static_cast<std::uint32_t>(bake.tiles.size()));
    for (const KeptTile& t : bake.tiles) {
        w.value(t.x);
        w.value(t.z);
        w.value(static_cast<std::uint32_t>(t.data.size()));
        w.bytes(t.data.data(), t.data.size());
    }
    w.value(checksum(w.out, w.out.size()));

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto path = cacheFile(folder, bake.key);
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        f.write(w.out.data(), static_cast<std::streamsize>(w.out.size()));
        if (!f) {
            Log::warning("navmesh: could not write the cache file " + temporary.string());
            return;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        Log::warning("navmesh: could not write the cache file " + path.string() + ": " + ec.message());
        std::filesystem::remove(temporary, ec);
    }
}

// The bake kept in the folder under `key`; false when there is none or it does not hold together.
bool loadFromDisk(const std::string& folder, std::uint64_t key, KeptBake& bake) {
    const auto path = cacheFile(folder, key);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    auto damaged = [&](const char* why) {
        Log::warning("navmesh: the cache file " + path.string() + " is damaged (" + why + "); baking again");
        return false;
    };
    if (size > largestCacheFile) return damaged("too large");
    std::string in(static_cast<std::size_t>(size), '\0');
    {
        std::ifstream f(path, std::ios::binary);
        if (!f.read(in.data(), static_cast<std::streamsize>(in.size()))) return damaged("unreadable");
    }
    std::uint64_t sum = 0;
    if (in.size() < sizeof fileMagic + sizeof sum) return damaged("too short");
    const std::size_t body = in.size() - sizeof sum;
    std::memcpy(&sum, in.data() + body, sizeof sum);
    if (sum != checksum(in, body)) return damaged("checksum");

    Reader r(in, body);
    char magic[sizeof fileMagic];
    std::uint32_t version = 0, tiles = 0;
    if (!r.bytes(magic, sizeof magic) || std::memcmp(magic, fileMagic, sizeof magic) != 0 ||
        !r.value(version) || version != bakeVersion || !r.value(bake.key) || bake.key != key ||
        !r.value(bake.params) || !r.value(bake.polygons) || !r.value(bake.bmin) || !r.value(bake.bmax) ||
        !r.value(tiles))
        return damaged("header");
    bake.tiles.clear();
    for (std::uint32_t i = 0; i < tiles; ++i) {
        KeptTile t;
        std::uint32_t n = 0;
        if (!r.value(t.x) || !r.value(t.z) || !r.value(n) || n < sizeof(dtMeshHeader) || n > r.left())
            return damaged("tile");
        t.data.resize(n);
        r.bytes(t.data.data(), n);
        dtMeshHeader header;
        std::memcpy(&header, t.data.data(), sizeof header);
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || header.x != t.x ||
            header.y != t.z)
            return damaged("tile header");
        bake.tiles.push_back(std::move(t));
    }
    if (r.left() != 0) return damaged("trailing bytes");
    return true;
}

// Everything the bake reads, digested.
std::uint64_t bakeKey(const BakeInput& in, const rcConfig& cfg, const NavBakeSettings& st) {
    Digest d;
    d.value(bakeVersion);
    d.value(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    d.value(tileCells);
    d.value(st.cellSize);
    d.value(st.cellHeight);
    d.value(st.agentHeight);
    d.value(st.agentRadius);
    d.value(st.agentMaxClimb);
    d.value(st.agentMaxSlope);
    d.bytes(cfg.bmin, sizeof cfg.bmin);
    d.bytes(cfg.bmax, sizeof cfg.bmax);
    for (const Soup* soup : {&in.ground, &in.obstacles}) {
        d.list(soup->verts);
        d.list(soup->tris);
        d.list(soup->areas);
    }
    d.value(in.footprints.size());
    for (const Footprint& fp : in.footprints) {
        d.list(fp.verts);
        d.value(fp.minY);
        d.value(fp.maxY);
    }
    return d.result();
}

} // namespace

struct NavMeshData {
    Owned<dtNavMesh> mesh;
    Owned<dtNavMeshQuery> query;
    dtQueryFilter filter;
    int polygons = 0;
    Vec3 bmin{0.0f}, bmax{0.0f};
    float diagonal = 0.0f;
    float climb = 0.0f; // metres, the tiles' walkable climb

    // Scratch shared by every query (one thread).
    std::array<dtPolyRef, maxPathPolys> path{};
    std::array<float, maxCorners * 3> straight{};
    std::array<dtPolyRef, maxVisited> visited{};
};

namespace {

// A Detour mesh made of copies of the kept tiles; false (with a log line) when Detour refuses one.
bool assemble(const KeptBake& kept, NavMeshData& data) {
    data.mesh.reset(dtAllocNavMesh());
    if (!data.mesh || dtStatusFailed(data.mesh->init(&kept.params))) {
        Log::error("navmesh: could not initialise the Detour mesh");
        return false;
    }
    for (const KeptTile& t : kept.tiles) {
        const int size = static_cast<int>(t.data.size());
        auto* copy = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
        if (!copy) return false;
        std::memcpy(copy, t.data.data(), t.data.size());
        if (dtStatusFailed(data.mesh->addTile(copy, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            Log::error("navmesh: could not add tile " + std::to_string(t.x) + "," + std::to_string(t.z));
            return false;
        }
    }
    return true;
}

} // namespace

NavMesh::NavMesh() {
    agents_.reserve(256);
    planQueue_.reserve(256);
}

NavMesh::~NavMesh() {
    // Agents outliving the system must not call back into it.
    for (auto* a : agents_) {
        a->system_ = nullptr;
        a->planQueued_ = false;
        a->onMesh_ = false;
    }
}

void NavMesh::forgetKeptBakes() {
    keptInMemory().clear();
}

bool NavMesh::isBaked() const {
    return data_ != nullptr;
}

int NavMesh::polygonCount() const {
    return data_ ? data_->polygons : 0;
}

void NavMesh::dropMesh() {
    data_.reset();
    ++generation_;
    for (auto* a : planQueue_)
        a->planQueued_ = false;
    planQueue_.clear();
}

bool NavMesh::bake() {
    const auto started = std::chrono::steady_clock::now();
    dropMesh();
    BakeContext ctx;

    BakeInput in;
    for (NavMeshSource* s : Engine::get().findAll<NavMeshSource>()) {
        if (!s->enabled() || s->object().isDestroyed()) continue;
        if (s->walkable) {
            appendSource(*s, in.ground);
        } else {
            const int first = in.obstacles.vertexCount();
            if (appendSource(*s, in.obstacles)) in.footprints.push_back(footprintOf(in.obstacles, first));
        }
    }
    if (in.ground.triangleCount() == 0) {
        Log::warning("navmesh: nothing walkable to bake");
        return false;
    }

    const NavBakeSettings& st = settings;
    if (!(st.cellSize > 0.0f) || !(st.cellHeight > 0.0f)) {
        Log::error("navmesh: cell size and height must be positive");
        return false;
    }
    rcConfig cfg{};
    cfg.cs = st.cellSize;
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    // Under a cell, so that simplified outlines cut little into the clearance around obstacles.
    cfg.maxSimplificationError = 0.9f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Denser than Recast's usual six cells: on hilly ground that keeps nearly every point within 0.3 m.
    cfg.detailSampleDist = 4.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = tileCells;
    cfg.borderSize = cfg.walkableRadius + 3;

    // The ground decides the area; obstacles reach into the height range so that tall ones are not clipped.
    for (int a = 0; a < 3; ++a) {
        cfg.bmin[a] = INFINITY;
        cfg.bmax[a] = -INFINITY;
    }
    growBounds(in.ground, cfg.bmin, cfg.bmax, false);
    growBounds(in.obstacles, cfg.bmin, cfg.bmax, true);
    cfg.bmax[1] += st.agentHeight;
    int gridW = 0, gridH = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
    const int tilesX = std::max(1, (gridW + tileCells - 1) / tileCells);
    const int tilesZ = std::max(1, (gridH + tileCells - 1) / tileCells);
    const int tileBits = ceilLog2(tilesX * tilesZ);
    if (tileBits > 14) {
        Log::error("navmesh: the walkable area is too large (" + std::to_string(tilesX * tilesZ) + " tiles)");
        return false;
    }
    const int polyBits = 22 - tileBits; // Detour's 32-bit references keep 10 bits of salt

    in.ground.areas.assign(static_cast<std::size_t>(in.ground.triangleCount()), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.ground.verts.data(), in.ground.vertexCount(),
                            in.ground.tris.data(), in.ground.triangleCount(), in.ground.areas.data());
    in.obstacles.areas.assign(static_cast<std::size_t>(in.obstacles.triangleCount()), RC_NULL_AREA);

    const std::uint64_t key = bakeKey(in, cfg, st);
    lastSource_ = BakeSource::memory;
    const KeptBake* kept = findInMemory(key);
    for (const std::string* folder : {&shippedCacheFolder, &cacheFolder}) {
        if (kept || folder->empty()) continue;
        KeptBake loaded;
        if (loadFromDisk(*folder, key, loaded)) {
            kept = &keepInMemory(std::move(loaded));
            lastSource_ = BakeSource::disk;
        }
    }
    auto data = std::make_unique<NavMeshData>();
    if (kept && !assemble(*kept, *data)) {
        // Tiles that Detour refuses are not used again.
        Log::warning("navmesh: kept tiles could not be used; baking again");
        std::erase_if(keptInMemory(), [&](const KeptBake& k) { return k.key == key; });
        kept = nullptr;
        data = std::make_unique<NavMeshData>();
    }
    if (!kept) {
        lastSource_ = BakeSource::baked;
        KeptBake fresh;
        fresh.key = key;
        rcVcopy(fresh.params.orig, cfg.bmin);
        fresh.params.tileWidth = fresh.params.tileHeight = static_cast<float>(tileCells) * cfg.cs;
        fresh.params.maxTiles = 1 << tileBits;
        fresh.params.maxPolys = 1 << polyBits;
        rcVcopy(fresh.bmin, cfg.bmin);
        rcVcopy(fresh.bmax, cfg.bmax);
        TileBaker baker(ctx, cfg, in, tilesX, tilesZ, st);
        for (int z = 0; z < tilesZ; ++z)
            for (int x = 0; x < tilesX; ++x) {
                unsigned char* tile = nullptr;
                int size = 0, count = 0;
                if (!baker.build(x, z, tile, size, count)) return false;
                if (!tile) continue;
                if (count > fresh.params.maxPolys) {
                    dtFree(tile);
                    Log::error("navmesh: could not add tile " + std::to_string(x) + "," + std::to_string(z));
                    return false;
                }
                fresh.tiles.push_back({x, z, std::vector<unsigned char>(tile, tile + size)});
                dtFree(tile);
                fresh.polygons += count;
            }
        if (fresh.polygons == 0) {
            Log::warning("navmesh: nothing walkable to bake");
            return false;
        }
        if (!cacheFolder.empty()) saveToDisk(cacheFolder, fresh);
        kept = &keepInMemory(std::move(fresh));
        if (!assemble(*kept, *data)) return false;
    }
    const int polygons = kept->polygons;

    data->query.reset(dtAllocNavMeshQuery());
    // Enough search nodes for a search across the whole mesh.
    const int nodes = std::clamp(polygons + 64, 2048, 65535);
    if (!data->query || dtStatusFailed(data->query->init(data->mesh.get(), nodes))) {
        Log::error("navmesh: could not initialise the Detour query");
        return false;
    }
    data->filter.setIncludeFlags(walkFlag);
    data->filter.setExcludeFlags(0);
    data->polygons = polygons;
    data->bmin = toVec(cfg.bmin);
    data->bmax = toVec(cfg.bmax);
    data->diagonal = glm::length(data->bmax - data->bmin);
    data->climb = st.agentMaxClimb;
    data_ = std::move(data);
    ++generation_;

    bakeMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char line[160];
    std::snprintf(line, sizeof line, "navmesh baked in %.1f ms: %d polygons%s", bakeMs_, polygons,
                  lastSource_ == BakeSource::baked  ? ""
                  : lastSource_ == BakeSource::disk ? ", tiles read from the cache"
                                                    : ", tiles kept from an earlier bake");
    Log::info(line);
    return true;
}

bool NavMesh::nearest(const Vec3& p, const Vec3& halfExtents, Vec3& out, std::uint64_t& ref) const {
    ref = 0;
    if (!data_) return false;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    // Nothing lies farther than the mesh's own size; keeps Detour's tile arithmetic in range.
    Vec3 half = glm::min(halfExtents, Vec3(data_->diagonal + 1.0f));
    if (!(half.x >= 0.0f && half.y >= 0.0f && half.z >= 0.0f)) return false;
    for (int a = 0; a < 3; ++a)
        if (p[a] + half[a] < data_->bmin[a] || p[a] - half[a] > data_->bmax[a]) return false;
    dtPolyRef r = 0;
    float pt[3];
    // Detour measures every polygon in the box, and a box of 100 m holds much of the mesh while the
    // nearest point is usually a few metres off: look in smaller boxes first. A polygon outside a box
    // of half size h lies farther than h, or, when the point is over it, farther in height than h; Detour
    // scores the latter by the height less the climb. So a point found in the smaller box nearer than
    // h less the climb is the nearest in the whole box too, and the same one: the smaller box visits
    // its polygons in the same order.
    const float smallest = std::min({half.x, half.y, half.z});
    bool found = false;
    for (float box = 4.0f; !found && box < 0.5f * smallest; box *= 2.0f) {
        const Vec3 h = half * (box / smallest);
        if (dtStatusFailed(data_->query->findNearestPoly(&p.x, &h.x, &data_->filter, &r, pt)) || r == 0)
            continue;
        found = glm::length(toVec(pt) - p) + data_->climb + 0.01f <= box;
    }
    if (!found &&
        (dtStatusFailed(data_->query->findNearestPoly(&p.x, &half.x, &data_->filter, &r, pt)) || r == 0))
        return false;
    // Detour may answer with a polygon that only reaches into the box with its bounds.
    const Vec3 at = toVec(pt);
    for (int a = 0; a < 3; ++a)
        if (std::fabs(at[a] - p[a]) > half[a] + 1e-3f) return false;
    out = at;
    ref = r;
    return true;
}

bool NavMesh::samplePosition(const Vec3& near, float maxDistance, Vec3& out) const {
    if (!(maxDistance > 0.0f)) return false;
    Vec3 found;
    std::uint64_t ref = 0;
    if (!nearest(near, Vec3(maxDistance), found, ref)) return false;
    if (glm::length(found - near) > maxDistance) return false;
    out = found;
    return true;
}

bool NavMesh::plan(std::uint64_t startRef, const Vec3& start, std::uint64_t endRef, const Vec3& end,
                   std::vector<Vec3>& corners, bool& partial) const {
    corners.clear();
    partial = false;
    if (!data_ || startRef == 0 || endRef == 0) return false;
    NavMeshData& d = *data_;
    int n = 0;
    const dtStatus found = d.query->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef),
                                             &start.x, &end.x, &d.filter, d.path.data(), &n, maxPathPolys);
    if (dtStatusFailed(found) || n == 0) return false;
    Vec3 goal = end;
    if (d.path[static_cast<std::size_t>(n - 1)] != static_cast<dtPolyRef>(endRef)) {
        partial = true;
        float closest[3];
        if (dtStatusSucceed(d.query->closestPointOnPoly(d.path[static_cast<std::size_t>(n - 1)], &end.x,
                                                        closest, nullptr)))
            goal = toVec(closest);
    }
    int count = 0;
    if (dtStatusFailed(d.query->findStraightPath(&start.x, &goal.x, d.path.data(), n, d.straight.data(),
                                                 nullptr, nullptr, &count, maxCorners)) ||
        count == 0)
        return false;
    corners.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        corners[static_cast<std::size_t>(i)] = toVec(&d.straight[static_cast<std::size_t>(i) * 3]);
    return true;
}

std::vector<Vec3> NavMesh::findPath(const Vec3& from, const Vec3& to) const {
    std::vector<Vec3> corners;
    const Vec3 search(2.0f, 4.0f, 2.0f);
    Vec3 a, b;
    std::uint64_t ra = 0, rb = 0;
    if (!nearest(from, search, a, ra) || !nearest(to, search, b, rb)) return corners;
    bool partial = false;
    if (!plan(ra, a, rb, b, corners, partial) || partial) corners.clear();
    return corners;
}

bool NavMesh::moveAlong(std::uint64_t& ref, Vec3& pos, const Vec3& goal) const {
    if (!data_ || ref == 0) return false;
    NavMeshData& d = *data_;
    float result[3];
    int visited = 0;
    if (dtStatusFailed(d.query->moveAlongSurface(static_cast<dtPolyRef>(ref), &pos.x, &goal.x, &d.filter,
                                                 result, d.visited.data(), &visited, maxVisited)))
        return false;
    if (visited > 0) ref = d.visited[static_cast<std::size_t>(visited - 1)];
    float h = result[1];
    if (dtStatusSucceed(d.query->getPolyHeight(static_cast<dtPolyRef>(ref), result, &h))) result[1] = h;
    pos = toVec(result);
    return true;
}

bool NavMesh::isValid(std::uint64_t ref) const {
    return data_ && ref != 0 && data_->mesh->isValidPolyRef(static_cast<dtPolyRef>(ref));
}

void NavMesh::addAgent(NavAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    a.system_ = this;
}

void NavMesh::removeAgent(NavAgent& a) {
    cancelPlan(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
    a.system_ = nullptr;
}

void NavMesh::queuePlan(NavAgent& a) {
    if (a.planQueued_) return;
    a.planQueued_ = true;
    planQueue_.push_back(&a);
}

void NavMesh::cancelPlan(NavAgent& a) {
    if (!a.planQueued_) return;
    a.planQueued_ = false;
    planQueue_.erase(std::remove(planQueue_.begin(), planQueue_.end(), &a), planQueue_.end());
}

void NavMesh::serveQueuedPlans() {
    const std::size_t n = std::min(planQueue_.size(), static_cast<std::size_t>(std::max(replanBudget, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        NavAgent* a = planQueue_[i];
        a->planQueued_ = false;
        if (a->requested_) a->planNow(a->lastRequest_);
    }
    planQueue_.erase(planQueue_.begin(), planQueue_.begin() + static_cast<std::ptrdiff_t>(n));
}

void NavMesh::frameStep(float dt) {
    if (!data_) return;
    serveQueuedPlans();
    // Agents only join and leave in their enable callbacks, which a step never runs.
    for (auto* a : agents_)
        a->step(dt);
}

void NavMesh::sceneLoaded() {
    bake();
}

void NavMesh::sceneUnloading() {
    dropMesh();
    for (auto* a : agents_) {
        a->clearPath();
        a->requested_ = false;
        a->onMesh_ = false;
    }
}

} // namespace zeph
