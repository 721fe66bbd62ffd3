/*
 * Checks what a bake turns into a mesh, what position and path queries answer on it, and when a
 * bake reuses earlier tiles. The fixture has already baked a ground with a rock in the middle, and
 * tests change sources or settings, bake again and query the result. lastBakeSource tells whether
 * tiles were built, found in memory or read from disk. The kept tiles and both cache folders are
 * static state shared by the whole process, so tests that depend on them have to reset them before
 * the bake they look at.
 */
#include "NavWorld.h"

#include "platform/physics/Collider.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace zeph::test {
namespace {

using NavMeshTest = NavWorld;

// True when the segment from a to b passes over the rock's footprint (x/z), sampled every 5 cm.
bool crossesRock(const Vec3& a, const Vec3& b) {
    // At least one step, so a segment of no length does not divide by zero. The loop takes in both
    // ends: 0.12 m gives 2 steps and 3 points.
    const int steps = std::max(1, static_cast<int>(flatDistance(a, b) / 0.05f));
    for (int i = 0; i <= steps; ++i)
        if (insideRock(a + (b - a) * (static_cast<float>(i) / steps))) return true;
    return false;
}

// Starts from the second corner, so an empty path or a single corner has length 0.
float pathLength(const std::vector<Vec3>& corners) {
    float sum = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        sum += glm::length(corners[i] - corners[i - 1]);
    return sum;
}

TEST_F(NavMeshTest, BakeReportsTimeAndPolygonsInOneLogLine) {
    EXPECT_TRUE(nav().isBaked());
    EXPECT_GT(nav().polygonCount(), 0);
    EXPECT_GT(nav().lastBakeMilliseconds(), 0.0);
    // Exactly one, so a bake may not log its result twice, nor may the fixture bake more than
    // once.
    EXPECT_EQ(Log::count("navmesh baked in"), 1);
    EXPECT_TRUE(Log::contains(std::to_string(nav().polygonCount()) + " polygons"));
}

TEST_F(NavMeshTest, BakeWithNothingWalkableFailsAndLeavesNoMesh) {
    // Only the rock is left, and an obstacle gives nothing to walk on. The mesh from the fixture's
    // bake has to go as well: the queries below must not answer from the old one.
    engine.find("Ground")->setActive(false);
    EXPECT_FALSE(nav().bake());
    EXPECT_FALSE(nav().isBaked());
    EXPECT_TRUE(Log::contains("nothing walkable"));
    Vec3 out;
    EXPECT_FALSE(nav().samplePosition(Vec3(5.0f, 0.0f, 5.0f), 2.0f, out));
    EXPECT_TRUE(nav().findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0)).empty());
}

TEST_F(NavMeshTest, DisabledSourcesAreLeftOut) {
    engine.find("Rock")->get<NavMeshSource>()->setEnabled(false);
    ASSERT_TRUE(nav().bake());
    // With the rock's source off, the middle of the ground is walkable, 0.5 m below the point
    // asked for.
    Vec3 out;
    EXPECT_TRUE(nav().samplePosition(Vec3(0.0f, 0.5f, 0.0f), 1.0f, out));
}

struct SampleCase {
    const char* what;
    Vec3 near;
    float maxDistance;
    bool found;
    Vec3 expected;       // checked when found
    // The edge of the cut around the rock is less exact than the edge of the ground, so the case
    // beside the rock asks for 0.3.
    float across = 0.1f; // tolerance of x and z
};

// GoogleTest finds this by the argument's namespace and uses it to print a parameter. Without it a
// failing case would show up as raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.what;
}

class SamplePosition : public NavWorld, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SamplePosition, FindsTheNearestWalkablePointWithinTheDistance) {
    const SampleCase& c = GetParam();
    // A value no case expects, so that a failed query that still wrote to out would be noticed.
    Vec3 out(-99.0f);
    ASSERT_EQ(nav().samplePosition(c.near, c.maxDistance, out), c.found) << c.what;
    if (c.found) {
        EXPECT_NEAR(out.x, c.expected.x, c.across) << c.what;
        EXPECT_NEAR(out.y, c.expected.y, 0.25f) << c.what;
        EXPECT_NEAR(out.z, c.expected.z, c.across) << c.what;
        // The reach is measured in all three directions, so height uses it up too.
        EXPECT_LE(glm::length(out - c.near), c.maxDistance) << c.what;
    } else {
        EXPECT_EQ(out, Vec3(-99.0f)) << c.what << ": out is left alone";
    }
}

// For broken coordinates the query has to answer false and leave out alone, as for any point out
// of reach.
const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    NavMeshTest, SamplePosition,
    ::testing::Values(SampleCase{"above the ground", {6, 1.5f, -7}, 2.0f, true, {6, 0, -7}},
                      SampleCase{"below the ground", {6, -1.0f, -7}, 2.0f, true, {6, 0, -7}},
                      SampleCase{"too high above", {6, 6.0f, -7}, 2.0f, false, {}},
                      // The walkable area ends an agent radius inside the edge, at x = 19.5.
                      SampleCase{"beside the edge, in reach", {22, 0, 3}, 3.0f, true, {19.5f, 0, 3}},
                      SampleCase{"beside the edge, out of reach", {22, 0, 3}, 2.0f, false, {}},
                      // The rock is cut out with about the agent radius around it, to 2.5 m from its middle.
                      SampleCase{"in the rock, out of reach", {0, 0, 0}, 2.0f, false, {}},
                      SampleCase{"in the rock, in reach", {-1, 0, 0}, 2.0f, true, {-2.5f, 0, 0}, 0.3f},
                      SampleCase{"zero distance", {6, 0, -7}, 0.0f, false, {}},
                      SampleCase{"negative distance", {6, 0, -7}, -1.0f, false, {}},
                      SampleCase{"not a number", {nan, 0, 0}, 2.0f, false, {}},
                      SampleCase{"infinitely far", {inf, 0, 0}, 2.0f, false, {}},
                      SampleCase{"huge reach", {6, 3, -7}, 1e30f, true, {6, 0, -7}},
                      // The reach a running animal's goal uses, from points far from the mesh.
                      SampleCase{"far above, wide reach", {6, 40, -7}, 100.0f, true, {6, 0, -7}},
                      SampleCase{"deep below, wide reach", {6, -30, -7}, 100.0f, true, {6, 0, -7}},
                      SampleCase{
                          "far beside the edge, wide reach", {45, 10, 3}, 100.0f, true, {19.5f, 0, 3}}));

TEST_F(NavMeshTest, PathAroundTheRockAvoidsIt) {
    const Vec3 from(-8, 0, 0.3f), to(8, 0, -0.3f);
    const auto corners = nav().findPath(from, to);
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the rock";
    EXPECT_LT(flatDistance(corners.front(), from), 0.05f);
    EXPECT_LT(flatDistance(corners.back(), to), 0.05f);
    // Corners and legs are both checked, since two corners outside the rock can still be joined by
    // a line through it.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_FALSE(insideRock(corners[i])) << "corner " << i;
        if (i > 0) {
            EXPECT_FALSE(crossesRock(corners[i - 1], corners[i])) << "leg " << i;
        }
    }
    EXPECT_GT(pathLength(corners), 16.0f);
}

TEST_F(NavMeshTest, PathInTheOpenIsStraight) {
    const auto corners = nav().findPath(Vec3(-8, 0, -8), Vec3(8, 0, -8));
    // Only the start and the end: the open ground is cut into polygons, but their borders may not
    // add corners to the path.
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_NEAR(pathLength(corners), 16.0f, 0.05f);
}

TEST_F(NavMeshTest, NoPathToASeparateIslandOrOffTheMesh) {
    // The island spans x = 55 to 65, far from the ground's edge at 20. The last argument makes the
    // box walkable; with false it is an obstacle.
    addBox("Island", Vec3(60, 0, 0), Vec3(10, 1, 10), Vec3(0, -0.5f, 0), true);
    ASSERT_TRUE(nav().bake());
    Vec3 out;
    ASSERT_TRUE(nav().samplePosition(Vec3(60, 0, 0), 1.0f, out)) << "the island itself is walkable";
    // An unreachable end gives an empty path, not one that stops at the nearest edge. An end at x
    // = 40 fails as well, as it lies 20 m from either middle and on no ground.
    EXPECT_TRUE(nav().findPath(Vec3(-8, 0, 0), Vec3(60, 0, 0)).empty());
    EXPECT_TRUE(nav().findPath(Vec3(-8, 0, 0), Vec3(40, 0, 0)).empty());
    EXPECT_TRUE(nav().findPath(Vec3(0, 0, 0), Vec3(8, 0, 0)).empty()) << "start inside the rock";
}

TEST_F(NavMeshTest, AnObstacleLowerThanAStepStillBlocks) {
    // 0.3 m is well under the 0.9 m an agent can climb, but an obstacle is never walkable.
    addBox("Slab", Vec3(0, 0.15f, -10), Vec3(4, 0.3f, 4), Vec3(0.0f), false);
    ASSERT_TRUE(nav().bake());
    Vec3 out;
    // The slab reaches 2 m from its middle to each side, so a reach of 1.5 m finds neither its top
    // nor the ground around it.
    EXPECT_FALSE(nav().samplePosition(Vec3(0, 0.3f, -10), 1.5f, out));
    const auto corners = nav().findPath(Vec3(-8, 0, -10), Vec3(8, 0, -10));
    // More than two corners mean the path bends around the slab and does not step over it.
    ASSERT_GE(corners.size(), 3u);
    for (const Vec3& c : corners)
        EXPECT_FALSE(std::fabs(c.x) < 2.0f && std::fabs(c.z + 10.0f) < 2.0f);
}

TEST_F(NavMeshTest, AnOverhangBelowHeadHeightBlocksTheGroundUnderIt) {
    // A 4 m slab floating 1 m above the ground: a 2 m agent cannot pass under it.
    addBox("Ledge", Vec3(0, 1.25f, 10), Vec3(4, 0.5f, 4), Vec3(0.0f), false);
    // The underside is at 4.25 - 0.25 = 4 m, against 1 m for the ledge, so only the height differs
    // between the two cases.
    addBox("Canopy", Vec3(0, 4.25f, -10), Vec3(4, 0.5f, 4), Vec3(0.0f), false);
    ASSERT_TRUE(nav().bake());
    Vec3 out;
    // The reach of 1 m is shorter than the 2 m to the ledge's edge, so open ground beside it
    // cannot answer instead.
    EXPECT_FALSE(nav().samplePosition(Vec3(0, 0, 10), 1.0f, out));
    EXPECT_TRUE(nav().samplePosition(Vec3(0, 0, -10), 1.0f, out)) << "a canopy 4 m up leaves room to walk";
}

TEST_F(NavMeshTest, SourcesAreTakenThroughTheirObjectsTransforms) {
    // A 20 m square turned 45° about y and lifted to y = 5, its middle at (100, 5, 0): its corners lie on the
    // axes, about 14 m from the middle.
    SceneObject& parent = engine.createObject("Turned");
    parent.transform().setPosition(Vec3(100, 5, 0));
    parent.transform().setEulerAngles(Vec3(0, 45, 0));
    SceneObject& ground = engine.createObject("Square", &parent);
    // The scale sits on the child and the turn on its parent, so the bake has to combine both to
    // get this square right.
    ground.transform().setLocalScale(Vec3(2.0f, 1.0f, 2.0f));
    auto& s = ground.add<NavMeshSource>();
    s.size = Vec3(10, 1, 10);
    s.center = Vec3(0, -0.5f, 0);
    ASSERT_TRUE(nav().bake());
    Vec3 out;
    // Without the turn the square would end at x = 110 and this point would be off it.
    ASSERT_TRUE(nav().samplePosition(Vec3(112, 5.5f, 0), 1.0f, out)) << "near a corner on the x axis";
    EXPECT_NEAR(out.y, 5.0f, 0.25f);
    // The opposite check: (109, 9) would lie inside an unturned square, but it is about 2.7 m
    // beyond the turned one's edge.
    EXPECT_FALSE(nav().samplePosition(Vec3(109, 5, 9), 1.0f, out)) << "beyond an edge";
}

TEST_F(NavMeshTest, MeshAndHeightGridSourcesAreWalkable) {
    auto mesh = std::make_shared<TriangleMesh>();
    // The corners lie at y = 0 and the deck's object lifts them to 3, the height expected below.
    mesh->vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {10, 0, 10}};
    mesh->indices = {0, 1, 2, 2, 1, 3}; // clockwise seen from above
    SceneObject& deck = engine.createObject("Deck");
    deck.transform().setPosition(Vec3(50, 3, 0));
    deck.add<NavMeshSource>().mesh = mesh;

    auto grid = std::make_shared<HeightGrid>();
    grid->columns = 11;
    grid->rows = 11;
    grid->spacing = 1.0f;
    // 11 by 11 samples, all 2 m high, 1 m apart: a flat field of 10 m by 10 m that starts at its
    // object's position.
    grid->heights.assign(121, 2.0f);
    SceneObject& field = engine.createObject("Field");
    field.transform().setPosition(Vec3(-50, 0, 0));
    field.add<NavMeshSource>().grid = grid;

    ASSERT_TRUE(nav().bake());
    Vec3 out;
    ASSERT_TRUE(nav().samplePosition(Vec3(55, 3.5f, 5), 1.0f, out));
    EXPECT_NEAR(out.y, 3.0f, 0.25f);
    ASSERT_TRUE(nav().samplePosition(Vec3(-45, 2.5f, 5), 1.0f, out));
    EXPECT_NEAR(out.y, 2.0f, 0.25f);
}

TEST_F(NavMeshTest, BrokenSourceDataIsSkippedWithAWarning) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}};
    // There are three vertices, so index 7 points past the end.
    mesh->indices = {0, 1, 7};
    SceneObject& deck = engine.createObject("Deck");
    deck.transform().setPosition(Vec3(50, 3, 0));
    deck.add<NavMeshSource>().mesh = mesh;
    auto grid = std::make_shared<HeightGrid>();
    grid->columns = 11;
    grid->rows = 11;
    // 20 samples where 11 * 11 = 121 are needed.
    grid->heights.assign(20, 0.0f);
    SceneObject& field = engine.createObject("Field");
    field.transform().setPosition(Vec3(-50, 0, 0));
    field.add<NavMeshSource>().grid = grid;

    // One broken source must not fail the whole bake; it is left out, with a warning that names
    // its object.
    ASSERT_TRUE(nav().bake()) << "the ground still bakes";
    EXPECT_TRUE(Log::contains("Deck has a mesh index out of range"));
    EXPECT_TRUE(Log::contains("Field has a height grid without enough samples"));
    Vec3 out;
    EXPECT_TRUE(nav().samplePosition(Vec3(5, 0, 5), 1.0f, out));
}

TEST(NavMeshScenes, ASceneLoadBakesItsSourcesAndTheNextLoadDropsTheMesh) {
    Log::setEcho(false);
    Engine engine;
    engine.setBuildList({
        {"Field",
         [](Engine& e) {
             auto& s = e.createObject("Ground").add<NavMeshSource>();
             s.size = Vec3(30, 1, 30);
             s.center = Vec3(0, -0.5f, 0);
             auto& agent = e.createObject("Animal").add<NavAgent>();
             // The agent is added first and moved afterwards, so it has to be taken from its
             // object's place when the destination is set.
             agent.object().transform().setPosition(Vec3(-5, 0, 0));
         }},
        {"Empty", [](Engine& e) { e.createObject("Nothing"); }},
    });
    // No test code calls bake here: loading the scene has to do it once the builder has made the
    // sources.
    engine.loadScene("Field");
    // The pointer is used again after the second load, so the system itself has to outlive its
    // scene; only its mesh is dropped.
    NavMesh* nav = engine.findSystem<NavMesh>();
    ASSERT_NE(nav, nullptr) << "a scene with sources gets a navigation mesh";
    ASSERT_TRUE(nav->isBaked());
    NavAgent* agent = engine.findFirst<NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->setDestination(Vec3(5, 0, 0)));
    engine.runFrames(10);
    EXPECT_TRUE(agent->hasPath());

    // A kept agent loses its path with the old scene and finds no mesh in the new one.
    engine.keepAcrossLoads(agent->object());
    engine.loadScene("Empty");
    EXPECT_FALSE(nav->isBaked());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const Vec3 before = agent->object().transform().position();
    // The old mesh has to be gone for the kept agent as well, or it would walk on ground that no
    // longer exists.
    EXPECT_FALSE(agent->setDestination(Vec3(5, 0, 0)));
    engine.runFrames(10);
    EXPECT_EQ(agent->object().transform().position(), before);
}

// ---- kept tiles ----

TEST_F(NavMeshTest, TheSameInputsReuseTheTilesAndAnyChangedInputBakesAgain) {
    // Earlier bakes in this process, the fixture's among them, may have kept these very tiles, and
    // the first bake would then report memory.
    NavMesh::forgetKeptBakes();
    ASSERT_TRUE(nav().bake());
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::baked);
    const int polygons = nav().polygonCount();
    const std::vector<Vec3> path = nav().findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0));
    ASSERT_FALSE(path.empty());

    ASSERT_TRUE(nav().bake());
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::memory);
    EXPECT_EQ(nav().polygonCount(), polygons);
    // Compared exactly, corner by corner, as tiles that were kept should give the same floats and
    // not just similar ones.
    EXPECT_EQ(nav().findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0)), path) << "the same mesh, the same path";
    EXPECT_TRUE(Log::contains("tiles kept from an earlier bake"));

    // A moved obstacle, a new source and a changed setting each bake afresh, and the old inputs still
    // find their tiles afterwards.
    SceneObject& rock = *engine.find("Rock");
    rock.transform().setPosition(Vec3(6.0f, 1.0f, 0.0f));
    ASSERT_TRUE(nav().bake());
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::baked);
    Vec3 out;
    EXPECT_TRUE(nav().samplePosition(Vec3(0.0f, 0.5f, 0.0f), 1.0f, out)) << "where the rock stood is open";
    // Back to the place the fixture gave it. The tiles are found by the values of the inputs, not
    // by whether something was moved, and the bake in between has not pushed them out.
    rock.transform().setPosition(Vec3(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(nav().bake());
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::memory);

    addBox("Boulder", Vec3(10.0f, 1.0f, 10.0f), Vec3(2.0f), Vec3(0.0f), false);
    ASSERT_TRUE(nav().bake());
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::baked);
    // An inactive object is no input, so the sources are again those of the earlier bake although
    // the boulder still exists.
    engine.find("Boulder")->setActive(false);
    ASSERT_TRUE(nav().bake());
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::memory);

    // The rock's cut grows from about 2.5 m to about 3 m from its middle, so x = 2.7 was walkable
    // before and is not any more.
    nav().settings.agentRadius = 1.0f;
    ASSERT_TRUE(nav().bake());
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::baked);
    EXPECT_FALSE(nav().samplePosition(Vec3(2.7f, 0.0f, 0.0f), 0.1f, out))
        << "a wider agent keeps farther off";
}

// Gives each test a cache folder of its own and an empty memory, so where a bake gets its tiles
// depends on that test alone.
class NavCacheFolder : public NavWorld {
protected:
    // The folder is set and the memory emptied before NavWorld::SetUp, because the bake happens in
    // there: done later, that bake would not be saved here or could come from another test's
    // tiles.
    void SetUp() override {
        // Named after the running test. A parameterized test has a slash in its name, so its
        // folder lies one level deeper and has to be created along with its parent.
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("navcache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A file left from an earlier run would turn the first bake into a read from disk.
        std::filesystem::remove_all(folder);
        NavMesh::cacheFolder = folder.string();
        NavMesh::forgetKeptBakes();
        NavWorld::SetUp();
    }
    void TearDown() override {
        // The folder setting is static and outlives the fixture, so it is cleared here or later
        // tests would go on using a removed folder.
        NavMesh::cacheFolder.clear();
        NavMesh::forgetKeptBakes();
        std::filesystem::remove_all(folder);
    }

    // The one file in the folder, or an empty path when there is none or more than one, so a
    // non-empty answer also means a single file. The folder has to exist, as listing a missing one
    // throws.
    std::filesystem::path file() const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            found.push_back(e.path());
        return found.size() == 1 ? found.front() : std::filesystem::path();
    }

    // As a new process: nothing kept in memory.
    void bakeAfresh() {
        NavMesh::forgetKeptBakes();
        // Log checks after this see only the new bake's lines. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        Log::clear();
        ASSERT_TRUE(nav().bake());
    }

    std::filesystem::path folder;
};

TEST_F(NavCacheFolder, ANewProcessReadsTheTilesFromTheFile) {
    // This is the bake from SetUp, which had neither memory nor file to use.
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::baked);
    ASSERT_FALSE(file().empty()) << "the bake is saved in the folder";
    const int polygons = nav().polygonCount();
    const std::vector<Vec3> path = nav().findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0));

    // With the memory emptied, the file is the only place the tiles can come from.
    bakeAfresh();
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::disk);
    EXPECT_EQ(nav().polygonCount(), polygons);
    EXPECT_EQ(nav().findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0)), path);
    EXPECT_TRUE(Log::contains("tiles read from the cache"));
}

// Tiles baked when the game was built: read before the player's own folder, never written.
class ShippedCacheFolder : public NavCacheFolder {
protected:
    // After this the shipped folder holds one valid file, the player's folder does not exist, and
    // cacheFolder still names it, so a later save has to create it again.
    void SetUp() override {
        NavCacheFolder::SetUp(); // bakes into `folder`, which becomes the shipped one
        shipped = folder.string() + "-shipped";
        // A directory cannot be renamed onto one that still has files in it, so leftovers have to
        // go first.
        std::filesystem::remove_all(shipped);
        std::filesystem::rename(folder, shipped);
        NavMesh::shippedCacheFolder = shipped.string();
    }
    // Removes what this class added before the base clears its own part, the reverse of SetUp.
    void TearDown() override {
        NavMesh::shippedCacheFolder.clear();
        std::filesystem::remove_all(shipped);
        NavCacheFolder::TearDown();
    }
    std::filesystem::path shipped;
};

TEST_F(ShippedCacheFolder, IsReadFirstAndLeftAsItWas) {
    const int polygons = nav().polygonCount();
    const std::vector<Vec3> path = nav().findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0));
    bakeAfresh();
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::disk);
    EXPECT_TRUE(Log::contains("tiles read from the cache"));
    EXPECT_EQ(nav().polygonCount(), polygons);
    EXPECT_EQ(nav().findPath(Vec3(-8, 0, 0), Vec3(8, 0, 0)), path);
    // The rename took this folder away, so if it exists now, the bake wrote to it.
    EXPECT_FALSE(std::filesystem::exists(folder)) << "nothing is written to the player's folder";
}

TEST_F(ShippedCacheFolder, TilesOfOtherInputsAreNotUsed) {
    // File names only: enough to see that nothing was added to the shipped folder or removed from
    // it.
    const auto shippedFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(shipped))
            names.push_back(e.path().filename().string());
        return names;
    };
    const std::vector<std::string> before = shippedFiles();
    // The copy further down takes the first name, so there has to be exactly one.
    ASSERT_EQ(before.size(), 1u);
    // The rock has moved since the game was built.
    engine.find("Rock")->transform().setPosition(Vec3(5.0f, 1.0f, 5.0f));
    bakeAfresh();
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::baked);
    Vec3 out;
    EXPECT_TRUE(nav().samplePosition(Vec3(0.0f, 0.5f, 0.0f), 1.0f, out)) << "where the rock stood is open";
    // Together with the check above this shows that the mesh belongs to the moved rock and not to
    // the shipped tiles.
    EXPECT_FALSE(nav().samplePosition(Vec3(5.0f, 1.0f, 5.0f), 0.5f, out)) << "where it stands is not";
    EXPECT_FALSE(file().empty()) << "the new bake goes to the player's folder";
    EXPECT_EQ(shippedFiles(), before);

    // A shipped file under the new digest's name that holds the old tiles is refused, not used.
    std::filesystem::copy_file(shipped / before.front(), shipped / file().filename());
    // Has to follow the copy, which takes the new name from this file. With it gone, only the
    // shipped file with the old tiles could still give a hit.
    std::filesystem::remove(file());
    bakeAfresh();
    // A matching name is not enough: the file's content has to belong to these inputs too.
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::baked);
    EXPECT_TRUE(nav().samplePosition(Vec3(0.0f, 0.5f, 0.0f), 1.0f, out));
    EXPECT_FALSE(file().empty());
}

// One way to spoil a cache file. The text becomes part of the test's name, so it has to be unique
// and made of letters, digits and underscores. The function is a plain pointer, so the lambdas in
// the list cannot capture anything.
struct Damage {
    const char* what;
    void (*apply)(std::string& bytes);
};

class DamagedCacheFile : public NavCacheFolder, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCacheFile, IsBakedAgainAndWrittenAfresh) {
    const std::filesystem::path path = file();
    ASSERT_FALSE(path.empty());
    const int polygons = nav().polygonCount();
    std::string bytes;
    {
        // The block closes the file before it is opened again for writing.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    GetParam().apply(bytes);
    {
        // Truncated, so no old bytes remain behind content that got shorter. The block's end
        // writes everything out before the bake reads the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    bakeAfresh();
    // A damaged file costs only a new bake; it neither fails the bake nor gets into the mesh.
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::baked);
    EXPECT_TRUE(Log::contains("is damaged"));
    EXPECT_EQ(nav().polygonCount(), polygons);
    Vec3 out;
    EXPECT_FALSE(nav().samplePosition(Vec3(0.0f, 1.0f, 0.0f), 0.5f, out)) << "the rock is still cut out";

    // Only a good file in place of the spoilt one can make this second bake come from disk.
    bakeAfresh();
    EXPECT_EQ(nav().lastBakeSource(), NavMesh::BakeSource::disk) << "the file was written again";
}

// Each case spoils the saved bytes in its own way. The flip uses a value other than zero, so the
// byte is sure to change; the next two leave a third of the file and nothing at all. The last one
// repairs the checksum and so gets past the check that would stop the others.
INSTANTIATE_TEST_SUITE_P(
    NavMesh, DamagedCacheFile,
    ::testing::Values(Damage{"aByteFlippedInATile", [](std::string& b) { b[b.size() / 2] ^= 0x5a; }},
                      Damage{"cutShort", [](std::string& b) { b.resize(b.size() / 3); }},
                      Damage{"empty", [](std::string& b) { b.clear(); }},
                      Damage{"aTileHeaderBrokenWithItsChecksumMended",
                             [](std::string& b) {
                                 // Past the file's header: the first tile's magic, with a checksum that
                                 // matches again, so that only the tile check can catch it.
                                 const std::size_t body = b.size() - 8;
                                 const std::size_t at = b.find("VAND");
                                 // Stops here if the text is missing, since the write below would
                                 // be out of range.
                                 ASSERT_NE(at, std::string::npos);
                                 b[at] = 'X';
                                 // 64-bit FNV-1a over all but the last 8 bytes, where the checksum
                                 // is stored. It has to match the sum the reader computes, or this
                                 // case would be refused for its checksum and never reach the tile
                                 // check.
                                 std::uint64_t h = 0xcbf29ce484222325ull;
                                 for (std::size_t i = 0; i < body; ++i) {
                                     // Plain char may be signed, and a byte over 127 would then
                                     // set the upper bits of the sum as well.
                                     h ^= static_cast<unsigned char>(b[i]);
                                     h *= 0x100000001b3ull;
                                 }
                                 // Copied as bytes, since the end of the file's content need not
                                 // be aligned for a 64-bit write.
                                 std::memcpy(b.data() + body, &h, sizeof h);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

} // namespace
} // namespace zeph::test
