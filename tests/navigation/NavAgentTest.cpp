/*
 * Drives navigation agents through whole engine frames and checks where they go, how fast they
 * move and turn, and what they report on the way. A test places an agent, gives it a destination,
 * steps the engine, then reads position, velocity, heading and remaining distance back. Up to the
 * last two tests the mesh is already baked when the test body starts; those two set up their own
 * ground and bake it themselves. A mesh does not follow later changes to its sources, so a test
 * that adds ground bakes again before it sends an agent there.
 */
#include "NavWorld.h"

#include "platform/physics/Collider.h"

#include <algorithm>
#include <vector>

namespace zeph::test {
namespace {

using NavAgentTest = NavWorld;

// Sets its agent's destination every frame, as the game does for fleeing and attacking animals; the target
// moves at `velocity` until `moveUntil` (game seconds).
class Chaser : public BehaviourOf<Chaser> {
public:
    // Not owned, and used by update without a null check, so it has to be set before the first
    // frame runs.
    NavAgent* agent = nullptr;
    Vec3 target{0.0f};
    Vec3 velocity{0.0f};
    double moveUntil = 0.0;
    int refused = 0;

    // The target moves before it is handed over, so the agent gets this frame's place and not the
    // last one's. Once moveUntil has passed, the same point is sent again every frame.
    void update() override {
        if (Time::time() < moveUntil) target += velocity * Time::deltaTime();
        if (!agent->setDestination(target)) ++refused;
    }
};

// The angle in degrees, from 0 to 180 and without a sign. Rounding can push the dot product of two
// unit vectors just past 1, where acos gives NaN, hence the clamp. Neither vector may be zero, as
// it could not be normalized.
float angleBetween(const Vec3& a, const Vec3& b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

TEST_F(NavAgentTest, WalksAroundTheRockAndArrives) {
    NavAgent& a = addAgent(Vec3(-8, 0, 0.3f));
    const Vec3 goal(8, 0, -0.3f);
    ASSERT_TRUE(a.setDestination(goal));
    // Read before the first frame, while it is still the length of the whole path. The expected
    // time comes from it: 16 m at 3.5 m/s is about 4.6 s, and speeding up from rest costs another
    // 3.5 / (2 * 8), about 0.22 s.
    const float expected = a.remainingDistance();
    EXPECT_GT(expected, 16.0f);
    float t = 0.0f;
    // The time limit ends the loop if the agent gets stuck. The negated comparison also keeps it
    // running on NaN, which then shows up in the checks below.
    for (; t < 20.0f && !(a.remainingDistance() < 1e-3f); t += frameTime) {
        engine.frame(frameTime);
        ASSERT_FALSE(insideRock(at(a))) << "at " << t << " s";
        ASSERT_NEAR(at(a).y, 0.0f, 0.15f) << "on the ground, not a voxel above it";
    }
    EXPECT_LT(flatDistance(at(a), goal), 0.05f);
    EXPECT_NEAR(a.remainingDistance(), 0.0f, 1e-3f);
    // The path at 3.5 m/s, plus the time spent accelerating at 8 m/s².
    EXPECT_NEAR(t, expected / 3.5f + 3.5f / 16.0f, 0.2f);
    // Arrived, it stays.
    const Vec3 there = at(a);
    // Half a second more, compared exactly: an agent that has arrived may not drift or jitter at
    // all.
    engine.runFrames(30);
    EXPECT_EQ(at(a), there);
    EXPECT_EQ(a.velocity(), Vec3(0.0f));
}

TEST_F(NavAgentTest, RemainingDistanceFollowsThePath) {
    NavAgent& a = addAgent(Vec3(-8, 0, -8));
    // Zero is also the answer without a path, so the distance alone does not tell an agent that
    // has arrived from one that was never sent.
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.0f);

    ASSERT_TRUE(a.setDestination(Vec3(8, 0, -8)));
    EXPECT_NEAR(a.remainingDistance(), 16.0f, 0.05f);
    engine.runFor(1.0f);
    // The way is straight, so the distance covered and the distance left add up to 16 m. From
    // rest, one second covers about 3.5 - 0.77 = 2.7 m.
    const float moved = flatDistance(at(a), Vec3(-8, 0, -8));
    EXPECT_GT(moved, 2.0f);
    EXPECT_NEAR(a.remainingDistance(), 16.0f - moved, 0.05f);

    // A new destination is planned at once: the distance answers for it straight away.
    const Vec3 here = at(a);
    // The x stays the same, so the way is a straight line beside the rock and its length is just
    // the difference in z.
    ASSERT_TRUE(a.setDestination(Vec3(here.x, 0, 10)));
    EXPECT_NEAR(a.remainingDistance(), 10.0f - here.z, 0.05f);

    NavAgent& b = addAgent(Vec3(-8, 0, 0.3f));
    ASSERT_TRUE(b.setDestination(Vec3(8, 0, -0.3f)));
    // The mesh is asked for the same two ends, and the sum of its legs has to match what the agent
    // reports for a path with bends.
    const auto corners = nav().findPath(Vec3(-8, 0, 0.3f), Vec3(8, 0, -0.3f));
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += glm::length(corners[i] - corners[i - 1]);
    EXPECT_NEAR(b.remainingDistance(), length, 0.05f);

    b.resetPath();
    EXPECT_FALSE(b.hasPath());
    EXPECT_EQ(b.remainingDistance(), 0.0f);
}

TEST_F(NavAgentTest, AcceleratesToItsSpeedAndSpeedZeroStopsAtOnce) {
    NavAgent& a = addAgent(Vec3(-15, 0, -10), 5.0f);
    ASSERT_TRUE(a.setDestination(Vec3(15, 0, -10)));
    engine.runFrames(6); // 0.1 s at 8 m/s²
    EXPECT_NEAR(glm::length(a.velocity()), 0.8f, 0.05f);
    // Reaching 5 m/s at 8 m/s² takes 0.625 s, so this ends well after the speeding up.
    engine.runFor(1.0f);
    EXPECT_NEAR(glm::length(a.velocity()), 5.0f, 0.01f);

    // Nothing brakes here: the very next frame neither moves the agent nor leaves it any velocity.
    a.speed = 0.0f;
    const Vec3 held = at(a);
    engine.frame(frameTime);
    EXPECT_EQ(at(a), held);
    EXPECT_EQ(a.velocity(), Vec3(0.0f));
    engine.runFrames(30);
    EXPECT_EQ(at(a), held);
    EXPECT_TRUE(a.hasPath()) << "stopping by speed keeps the path";

    a.speed = 5.0f; // starts again from rest
    // One frame from rest gives 8 / 60, about 0.13 m/s. Had the agent kept its old speed over the
    // pause, this would read 5.
    engine.frame(frameTime);
    EXPECT_NEAR(glm::length(a.velocity()), 8.0f * frameTime, 0.01f);
}

TEST_F(NavAgentTest, DisabledOrStoppedAgentsDoNotMove) {
    NavAgent& a = addAgent(Vec3(-15, 0, -10));
    ASSERT_TRUE(a.setDestination(Vec3(15, 0, -10)));
    engine.runFor(0.5f);

    // Stopping holds the agent in place but keeps its path, so it walks on later without a new
    // destination. Disabling, further down, drops the path.
    a.setStopped(true);
    Vec3 held = at(a);
    engine.runFor(0.5f);
    EXPECT_EQ(at(a), held);
    EXPECT_TRUE(a.hasPath());
    a.setStopped(false);
    engine.runFor(0.5f);
    EXPECT_GT(flatDistance(at(a), held), 0.3f);

    a.setEnabled(false);
    held = at(a);
    engine.runFor(1.0f);
    EXPECT_EQ(at(a), held) << "a disabled agent leaves its object where it is";
    EXPECT_FALSE(a.hasPath());

    // Moved while disabled, it starts from the new place once enabled, and walks when told to.
    a.object().transform().setPosition(Vec3(-15, 1.0f, 10));
    a.setEnabled(true);
    // No frame runs between enabling and this check, so the agent has to find the ground while it
    // is being enabled.
    EXPECT_NEAR(at(a).y, 0.0f, 0.25f) << "snapped to the ground";
    ASSERT_TRUE(a.setDestination(Vec3(15, 0, 10)));
    walk(a, 20.0f);
    EXPECT_LT(flatDistance(at(a), Vec3(15, 0, 10)), 0.05f);
}

TEST_F(NavAgentTest, ObjectsGoingAwayWhileAgentsWalkAreHarmless) {
    NavAgent& a = addAgent(Vec3(-15, 0, -10));
    NavAgent& b = addAgent(Vec3(-15, 0, 10));
    ASSERT_TRUE(a.setDestination(Vec3(15, 0, -10)));
    ASSERT_TRUE(b.setDestination(Vec3(15, 0, 10)));
    engine.runFor(0.5f);
    // One agent only sleeps and the other goes for good, both in the middle of a walk. Nothing
    // below touches a again once its object has been handed to destroy.
    b.object().setActive(false);
    engine.destroy(a.object());
    engine.runFor(0.5f);
    b.object().setActive(true);
    ASSERT_TRUE(b.setDestination(Vec3(15, 0, 10)));
    walk(b, 20.0f);
    EXPECT_LT(flatDistance(at(b), Vec3(15, 0, 10)), 0.05f);
}

struct TurnCase {
    float angularSpeed;
};

class TurningSpeed : public NavWorld, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurningSpeed, LimitsTheHeadingChangePerSecond) {
    const float w = GetParam().angularSpeed;
    // At 1 m/s the 8 m take over 8 s, so the agent is still walking when its final heading is
    // checked after 2.5 s.
    NavAgent& a = addAgent(Vec3(-8, 0, -8), 1.0f);
    a.angularSpeed = w;
    ASSERT_NEAR(yawOf(a.object()), 0.0f, 1e-3f);
    const Vec3 facing = a.object().transform().forward();
    ASSERT_TRUE(a.setDestination(Vec3(-8, 0, -16))); // straight behind

    Vec3 previous = facing;
    float t = 0.0f;
    for (int i = 0; i < 30; ++i, t += frameTime) { // half a second
        engine.frame(frameTime);
        const Vec3 now = a.object().transform().forward();
        // At 60 frames a second, 90°/s allows 1.5° a frame and 240°/s allows 4°.
        ASSERT_LE(angleBetween(previous, now), w * frameTime + 0.01f) << "frame " << i;
        previous = now;
    }
    // Half a second turns 45° at 90°/s and 120° at 240°/s. The cap matters for speeds over 360°/s,
    // which would finish the half turn within that time.
    EXPECT_NEAR(angleBetween(facing, previous), std::min(180.0f, w * 0.5f), 0.5f);
    // It ends facing where it walks.
    engine.runFor(2.0f);
    // The slower case needs 2 s for the whole 180°, and 2.5 s have passed by now.
    EXPECT_NEAR(angleBetween(a.object().transform().forward(), Vec3(0, 0, -1)), 0.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(NavAgentTest, TurningSpeed, ::testing::Values(TurnCase{90.0f}, TurnCase{240.0f}));

TEST_F(NavAgentTest, SettingAFixedDestinationEveryFrameStillArrives) {
    NavAgent& a = addAgent(Vec3(-8, 0, 0.3f));
    auto& c = a.object().add<Chaser>();
    c.agent = &a;
    c.target = Vec3(8, 0, -0.3f);
    // Larger than any path here, so the first frame's distance passes whatever it is.
    float last = 1e9f;
    // The chaser sets the destination only once frames run. Until then the distance is 0 for lack
    // of a path, and without the hasPath check the loop would end before its first frame.
    for (float t = 0.0f; t < 15.0f && !(a.hasPath() && a.remainingDistance() < 1e-3f); t += frameTime) {
        engine.frame(frameTime);
        ASSERT_LE(a.remainingDistance(), last + 1e-3f) << "the path is kept, never started over";
        last = a.remainingDistance();
    }
    EXPECT_LT(flatDistance(at(a), c.target), 0.05f);
    EXPECT_EQ(c.refused, 0);
}

TEST_F(NavAgentTest, ChasersOfAMovingTargetCatchUpWithinTheReplanBudget) {
    // Twenty agents ask for a moved destination in every frame against a budget of 2, so they
    // cannot all count on a new path in each one.
    nav().replanBudget = 2;
    std::vector<NavAgent*> agents;
    std::vector<Chaser*> chasers;
    for (int i = 0; i < 20; ++i) {
        NavAgent& a = addAgent(Vec3(-15.0f, 0, -9.5f + static_cast<float>(i)), 5.0f);
        auto& c = a.object().add<Chaser>();
        c.agent = &a;
        c.target = Vec3(8, 0, -6);
        c.velocity = Vec3(0, 0, 2.0f); // walks past the rock for 6 s, to (8, 0, 6)
        c.moveUntil = engine.time() + 6.0;
        // These pointers are kept while more agents are added, which relies on components staying
        // where they are in memory.
        agents.push_back(&a);
        chasers.push_back(&c);
    }
    // The target rests after 6 s, which leaves 8 s to catch up. Even the whole 23 m from x = -15
    // to x = 8 take only about 4.6 s at 5 m/s.
    engine.runFor(14.0f);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_NEAR(chasers[i]->target.z, 6.0f, 0.1f);
        EXPECT_LT(flatDistance(at(*agents[i]), chasers[i]->target), 0.05f) << "agent " << i;
        EXPECT_NEAR(agents[i]->remainingDistance(), 0.0f, 1e-3f);
    }
}

TEST_F(NavAgentTest, StopsAtTheStoppingDistance) {
    NavAgent& a = addAgent(Vec3(-15, 0, -10));
    a.stoppingDistance = 2.0f;
    ASSERT_TRUE(a.setDestination(Vec3(5, 0, -10)));
    // The distance settles at 2 m and not at 0, so a loop waiting for 0 would run into its limit.
    // The 18 m to walk take a little over 5 s.
    engine.runFor(10.0f);
    EXPECT_NEAR(a.remainingDistance(), 2.0f, 0.02f);
    EXPECT_NEAR(at(a).x, 3.0f, 0.02f);
}

TEST_F(NavAgentTest, WarpPlacesTheAgentOnTheMeshAndDropsThePath) {
    NavAgent& a = addAgent(Vec3(-8, 0, -8));
    a.baseOffset = 0.4f;
    ASSERT_TRUE(a.setDestination(Vec3(8, 0, -8)));
    engine.runFor(0.5f);
    ASSERT_TRUE(a.warp(Vec3(5, 2.0f, 5)));
    EXPECT_LT(flatDistance(at(a), Vec3(5, 0, 5)), 1e-3f);
    EXPECT_NEAR(at(a).y, 0.4f, 0.25f) << "on the ground, base offset above it";
    EXPECT_FALSE(a.hasPath());
    engine.runFor(0.5f);
    EXPECT_LT(flatDistance(at(a), Vec3(5, 0, 5)), 1e-3f);

    const Vec3 before = at(a);
    // A refused warp has to leave the object exactly where it was.
    EXPECT_FALSE(a.warp(Vec3(100, 0, 100))) << "nowhere near the mesh";
    EXPECT_EQ(at(a), before);
}

TEST_F(NavAgentTest, AnObjectPlacedElsewhereWalksOnFromThere) {
    NavAgent& a = addAgent(Vec3(-8, 0, -8));
    const Vec3 goal(8, 0, -8);
    ASSERT_TRUE(a.setDestination(goal));
    engine.runFor(1.0f);

    // Game code puts the animal on the other side of the rock, a little above the ground.
    a.object().transform().setPosition(Vec3(6, 1.0f, 8));
    engine.frame(frameTime);
    // The agent may already take one step in this frame, 3.5 / 60 or about 0.06 m, so the check
    // allows for that much.
    EXPECT_LT(flatDistance(at(a), Vec3(6, 0, 8)), 3.5f * frameTime + 0.01f) << "not pulled back";
    EXPECT_NEAR(at(a).y, 0.0f, 0.25f);
    float t = 0.0f;
    for (; t < 15.0f && !(a.remainingDistance() < 1e-3f); t += frameTime) {
        engine.frame(frameTime);
        ASSERT_FALSE(insideRock(at(a)));
    }
    EXPECT_LT(flatDistance(at(a), goal), 0.05f);
}

TEST_F(NavAgentTest, DestinationsOutOfReach) {
    // The ground's walkable part ends at x = 19.5 and the island begins at x = 55. The new box
    // counts only after the bake below.
    addBox("Island", Vec3(60, 0, -10), Vec3(10, 1, 10), Vec3(0, -0.5f, 0), true);
    ASSERT_TRUE(nav().bake());
    NavAgent& a = addAgent(Vec3(0, 0, -10));
    EXPECT_FALSE(a.setDestination(Vec3(120, 0, 100))) << "far from any walkable ground";
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.setDestination(Vec3(std::nanf(""), 0, 0)));
    EXPECT_FALSE(a.hasPath());
    // After two refused destinations the agent stands still and does not walk toward some fallback
    // point.
    engine.runFor(0.5f);
    EXPECT_LT(flatDistance(at(a), Vec3(0, 0, -10)), 1e-3f);
    EXPECT_TRUE(a.setDestination(Vec3(5, 0, -10))) << "a good target after a broken one";
    a.resetPath();

    // On an island it cannot reach: it heads for the edge of its own ground nearest to it.
    EXPECT_TRUE(a.setDestination(Vec3(60, 0, -10)));
    // The agent accepts a goal it cannot reach and walks as near as it can, where
    // NavMesh::findPath gives an empty path for separate ground.
    walk(a, 15.0f);
    EXPECT_NEAR(at(a).x, 19.5f, 0.1f);
    EXPECT_NEAR(at(a).z, -10.0f, 2.0f);
    // The distance runs to the end of the path at the edge, not to the island, so it reaches 0
    // there.
    EXPECT_NEAR(a.remainingDistance(), 0.0f, 1e-3f);
}

TEST_F(NavAgentTest, ACopiedTemplateWalksOnItsOwn) {
    SceneObject& original = engine.createObject("Template");
    // Made inactive before the agent is added, so the template is never placed on the mesh.
    original.setActive(false);
    original.transform().setPosition(Vec3(0, 0, -30));
    auto& templ = original.add<NavAgent>();
    templ.speed = 6.0f;
    templ.angularSpeed = 300.0f;

    // The copy takes the template's field values but its own position. The last two checks make
    // sure that its walk leaves the template alone.
    SceneObject& copy = engine.copyOf(original, Vec3(-10, 0, 10), Quat(1, 0, 0, 0));
    copy.setActive(true);
    NavAgent* a = copy.get<NavAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->speed, 6.0f);
    EXPECT_EQ(a->angularSpeed, 300.0f);
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->setDestination(Vec3(10, 0, 10)));
    walk(*a, 10.0f);
    EXPECT_LT(flatDistance(at(*a), Vec3(10, 0, 10)), 0.05f);
    EXPECT_EQ(original.transform().position(), Vec3(0, 0, -30));
    EXPECT_FALSE(templ.isOnNavMesh());
}

TEST(NavAgentBeforeBake, ADestinationSetBeforeTheBakeIsPlannedAfterIt) {
    Log::setEcho(false);
    Engine engine;
    auto& ground = engine.createObject("Ground").add<NavMeshSource>();
    ground.size = Vec3(30, 1, 30);
    ground.center = Vec3(0, -0.5f, 0);
    SceneObject& animal = engine.createObject("Animal");
    animal.transform().setPosition(Vec3(-10, 0, 0));
    auto& a = animal.add<NavAgent>();
    // The answer is false for lack of a mesh, yet the destination is remembered: nothing sets it
    // again below, and the animal still arrives after the bake.
    EXPECT_FALSE(a.setDestination(Vec3(10, 0, 0)));
    EXPECT_FALSE(a.isOnNavMesh());
    engine.runFrames(5);
    EXPECT_EQ(animal.transform().position(), Vec3(-10, 0, 0));

    ASSERT_TRUE(NavMesh::get().bake());
    engine.runFor(10.0f);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_LT(flatDistance(animal.transform().position(), Vec3(10, 0, 0)), 0.05f);
}

// Rolling ground: a height grid over x and z from -100 to 100, hills about 20 m apart.
float rolling(float x, float z) {
    // The two terms keep the height within 1.2 + 0.5 = 1.7 m of zero.
    return 1.2f * std::sin(0.3f * x) * std::cos(0.25f * z) + 0.5f * std::sin(0.15f * z);
}

// Has only the engine and no ready ground, so the height grid is the one source in the bake.
class NavAgentRolling : public ::testing::Test {
protected:
    NavAgentRolling() { Log::setEcho(false); }
    Engine engine;
};

TEST_F(NavAgentRolling, FollowsTheHeightOfTheGround) {
    auto grid = std::make_shared<HeightGrid>();
    // 401 samples 0.5 m apart span 200 m. Heights are stored row by row with x running fastest,
    // and the loops below have to push them in that order.
    grid->columns = 401;
    grid->rows = 401;
    grid->spacing = 0.5f;
    for (int r = 0; r < grid->rows; ++r)
        for (int c = 0; c < grid->columns; ++c)
            grid->heights.push_back(rolling(-100.0f + 0.5f * c, -100.0f + 0.5f * r));
    SceneObject& ground = engine.createObject("Terrain");
    // The grid starts at its object's position, so this offset puts the first sample at (-100,
    // -100), the point its height was computed for.
    ground.transform().setPosition(Vec3(-100, 0, -100));
    ground.add<NavMeshSource>().grid = grid;
    ASSERT_TRUE(NavMesh::get().bake());

    SceneObject& animal = engine.createObject("Deer");
    animal.transform().setPosition(Vec3(-90, rolling(-90, -80), -80));
    auto& a = animal.add<NavAgent>();
    a.speed = 10.0f;
    a.acceleration = 20.0f;
    a.baseOffset = 0.3f;
    // The y of 0 is not the ground's height there, which is about 0.2 m; arrival is judged by x
    // and z alone. The way is about 241 m, or 24 s at 10 m/s.
    const Vec3 goal(90, 0, 80);
    ASSERT_TRUE(a.setDestination(goal));

    // The mesh is built from 0.2 m voxels: along the whole walk it stays within a few of them of the ground,
    // and on average it neither floats above it nor sinks below.
    float low = 1e9f, high = -1e9f, sum = 0.0f;
    int frames = 0;
    for (float t = 0.0f; t < 40.0f && !(a.remainingDistance() < 1e-3f); t += frameTime, ++frames) {
        engine.frame(frameTime);
        const Vec3 p = animal.transform().position();
        // This height hides the terrain object of the same name inside the loop.
        const float ground = rolling(p.x, p.z);
        ASSERT_NEAR(p.y - a.baseOffset, ground, 0.5f) << "at x " << p.x << " z " << p.z;
        // The sign is kept, so the mean shows a steady lean to one side, while the check above
        // catches single frames that are far off.
        sum += p.y - a.baseOffset - ground;
        low = std::min(low, ground);
        high = std::max(high, ground);
    }
    EXPECT_LT(flatDistance(animal.transform().position(), goal), 0.05f);
    EXPECT_GT(high - low, 2.0f) << "the walk went over hills and hollows";
    EXPECT_NEAR(sum / static_cast<float>(frames), 0.0f, 0.15f);
}

} // namespace
} // namespace zeph::test
