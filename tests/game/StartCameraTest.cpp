// The intro camera: its loop over the three markers, the held first shot without a second marker, the
// swing with growing legs, and what disabling it stops.
#include "StagingWorld.h"

#include "platform/tween/Easing.h"

namespace zeph::test {
namespace {

// A level with one target far off, three markers 30 m apart and an intro camera flying its own camera.
struct Intro {
    TestWorld& world;
    BuiltAnimal target;
    SceneObject* p1 = nullptr;
    SceneObject* p2 = nullptr;
    SceneObject* p3 = nullptr;
    SceneObject* flyer = nullptr;
    StartCamera* intro = nullptr;
    double started = 0.0; // game time of the intro's start

    // Objects made inside build() wake together, so the StartCamera has its markers and camera set
    // when it wakes. With withPoint2 false the Point2 marker still stands in the scene; just the
    // point_2 field stays unset.
    Intro(TestWorld& w, bool withPoint2 = true, bool stopAtLastCam = false) : world(w) {
        world.build([&] {
            SceneObject& wave = world.container("Wave1");
            target = world.animal(50.0f, 50.0f, Anim::idle, Goal::none, true, &wave);
            world.level({&wave});
            p1 = &world.marker("Point1", {0.0f, 20.0f, -30.0f});
            p2 = &world.marker("Point2", {30.0f, 20.0f, -30.0f});
            p3 = &world.marker("Point3", {30.0f, 20.0f, 0.0f});
            flyer = &world.engine.createObject("IntroCamera");
            SceneObject& o = world.engine.createObject("StartCamera");
            intro = &o.add<StartCamera>();
            intro->point_1 = p1;
            if (withPoint2) intro->point_2 = p2;
            intro->point_3 = p3;
            intro->startCam = &flyer->add<Camera>();
            intro->stopAtLastCam = stopAtLastCam;
        });
        // The start is read after one frame, so the seconds given to until() count from the end of
        // that frame, not from the build.
        world.frames(1);
        started = world.engine.time();
    }

    // Runs until `t` seconds after the intro started.
    void until(double t) { world.step(static_cast<float>(started + t - world.engine.time())); }
    Vec3 at() const { return flyer->transform().position(); }
    // Straight-line blend: fraction 0 gives a, 1 gives b, and 0.5 between Point1 and Point2 gives
    // (15, 20, -30). Easing is left to the caller, who passes an eased fraction.
    static Vec3 along(const SceneObject* a, const SceneObject* b, float fraction) {
        const Vec3 from = a->transform().position();
        return from + (b->transform().position() - from) * fraction;
    }
};

// One frame of flight is 30 m / 3 s / 60 = 0.17 m; half a metre allows for the frame a leg starts in.
constexpr float near = 0.5f;

TEST(StartCamera, WithTheDefaultsLoopsOverTheThreeMarkersEveryNineSecondsFacingTheFirstTarget) {
    TestWorld world;
    Intro in(world);
    EXPECT_EQ(in.intro->mainCam.get(), world.camera);
    EXPECT_LT(math::distance(in.at(), in.p1->transform().position()), near);
    in.until(0.05);
    EXPECT_EQ(in.intro->target.get(), in.target.body) << "no target set: the level's first target";

    struct Sample {
        double t;
        Vec3 expected;
    };
    // easeOutQuad is 1 - (1 - t)^2, so at half its time the first leg is 0.75 of the way along: x
    // = 22.5, not 15.
    const float firstLeg = easing::easeOutQuad(0.5f); // the first leg eases, the others are linear
    // Legs take 3 s, so 1.5, 4.5 and 7.5 s are midpoints, and 10.5 and 13.5 s repeat two of them a
    // round later. Times must rise from row to row, because until() runs the world forward. The
    // diagonal from Point3 to Point1 is about 42.4 m, or 0.24 m a frame, still inside the
    // tolerance.
    const Sample samples[] = {
        {1.5, Intro::along(in.p1, in.p2, firstLeg)},  {4.5, Intro::along(in.p2, in.p3, 0.5f)},
        {7.5, Intro::along(in.p3, in.p1, 0.5f)},      {9.0, in.p1->transform().position()},
        {10.5, Intro::along(in.p1, in.p2, firstLeg)}, {13.5, Intro::along(in.p2, in.p3, 0.5f)},
    };
    for (const auto& s : samples) {
        in.until(s.t);
        EXPECT_LT(math::distance(in.at(), s.expected), near) << "at " << s.t << " s";
        EXPECT_GT(facing(*in.flyer, in.target.body->transform().position()), 0.999f) << "at " << s.t << " s";
    }
    // By 13.5 s the second shot has begun at 3 s and 12 s, the third at 6 s; its next is due at 15
    // s.
    EXPECT_EQ(Log::count("Cam 2 :"), 2);
    EXPECT_EQ(Log::count("Cam 3 :"), 1);
}

TEST(StartCamera, WithoutASecondMarkerHoldsTheFirstShotStillFacingTheFirstTarget) {
    TestWorld world;
    Intro in(world, false);
    // 4 s lies past the 3 s at which a second shot would begin, and 10 s past a whole round, so a
    // late departure would show too.
    for (double t : {0.5, 4.0, 10.0}) {
        in.until(t);
        EXPECT_LT(math::distance(in.at(), in.p1->transform().position()), 1e-4f) << "at " << t << " s";
        EXPECT_GT(facing(*in.flyer, in.target.body->transform().position()), 0.999f) << "at " << t << " s";
    }
    EXPECT_FALSE(in.intro->hasPendingCall("CamPositionTwo"));
    EXPECT_EQ(Log::count("Cam 2 :"), 0);
}

TEST(StartCamera, StoppingAtTheLastMarkerSwingsBetweenThreeAndTwoWithLegsOfEightThirteenEighteen) {
    TestWorld world;
    Intro in(world, true, true);
    // Shots: one at 0 (3 s leg), two at 3 (8 s), three at 11 (13 s), two at 24 (18 s), three at 42.
    struct Sample {
        double t;
        float legSeconds;
        Vec3 expected;
    };
    // Mid-leg times are the shot's start plus half its leg: 3 + 4 = 7, 11 + 6.5 = 17.5, 24 + 9 =
    // 33. At 41.9 s the 18 s leg has 0.1 s to go, which leaves 30 / 18 * 0.1 = 0.17 m to Point3,
    // within the tolerance.
    const Sample samples[] = {
        {2.9, 3.0f, Intro::along(in.p1, in.p2, easing::easeOutQuad(2.9f / 3.0f))},
        {7.0, 8.0f, Intro::along(in.p2, in.p3, 0.5f)},
        {17.5, 13.0f, Intro::along(in.p3, in.p2, 0.5f)},
        {33.0, 18.0f, Intro::along(in.p2, in.p3, 0.5f)},
        {41.9, 18.0f, in.p3->transform().position()},
    };
    for (const auto& s : samples) {
        in.until(s.t);
        EXPECT_FLOAT_EQ(in.intro->timeOfCamAnim, s.legSeconds) << "at " << s.t << " s";
        EXPECT_LT(math::distance(in.at(), s.expected), near) << "at " << s.t << " s";
    }
    // Just past 42 s the fifth leg has begun, so the length has grown by 5 s once more: 18 + 5 =
    // 23.
    in.until(42.1);
    EXPECT_FLOAT_EQ(in.intro->timeOfCamAnim, 23.0f);
    EXPECT_EQ(Log::count("Cam 2 :"), 2);
    EXPECT_EQ(Log::count("Cam 3 :"), 0) << "the swing never heads back to the first marker";
}

TEST(StartCamera, DisablingItMidLegCancelsTheNextShotAndStopsTheCamera) {
    TestWorld world;
    Intro in(world);
    in.until(1.5);
    in.intro->setEnabled(false); // the HUD's StartGame
    EXPECT_FALSE(in.intro->hasPendingCall("CamPositionTwo"));
    // Both values are copies taken after the disabling, so the later distances measure movement
    // from that moment on.
    const Vec3 stopped = in.at();
    const Vec3 heading = in.flyer->transform().forward();
    // Runs past 3, 6 and 9 s, when further shots would have begun, so a call that survived the
    // disabling would show.
    in.until(12.0);
    EXPECT_LT(math::distance(in.at(), stopped), 1e-4f) << "its leg is cancelled with the shots";
    EXPECT_LT(math::distance(in.flyer->transform().forward(), heading), 1e-4f) << "no look-at once disabled";
    EXPECT_EQ(Log::count("Cam 2 :"), 0);
    EXPECT_EQ(Log::count("Cam 3 :"), 0);
}

TEST(StartCamera, ALevelWithoutAnIntroNeverFliesAndAGivenTargetIsKept) {
    TestWorld world;
    SceneObject* flyer = nullptr;
    StartCamera* intro = nullptr;
    SceneObject* mark = nullptr;
    world.build([&] {
        SceneObject& wave = world.container("Wave1");
        world.animal(50.0f, 50.0f, Anim::idle, Goal::none, true, &wave);
        world.level({&wave}).dontShowLevelCamera = true;
        mark = &world.marker("Rock", {-20.0f, 0.0f, 10.0f});
        flyer = &world.engine.createObject("IntroCamera");
        // Away from the markers, so even a jump to Point1 without any flight would be noticed.
        flyer->transform().setPosition({5.0f, 5.0f, 5.0f});
        intro = &world.engine.createObject("StartCamera").add<StartCamera>();
        intro->point_1 = &world.marker("Point1", {0.0f, 20.0f, -30.0f});
        intro->point_2 = &world.marker("Point2", {30.0f, 20.0f, -30.0f});
        intro->startCam = &flyer->add<Camera>();
        // A marker rather than the wave's animal, so a fallback to the level's first target would
        // change it.
        intro->target = mark;
    });
    world.step(4.0f);
    EXPECT_LT(math::distance(flyer->transform().position(), Vec3(5.0f)), 1e-4f);
    EXPECT_FALSE(intro->hasPendingCall("CamPositionTwo"));
    EXPECT_EQ(intro->target.get(), mark);
}

TEST(StartCamera, WithoutACameraItFliesItsOwnObject) {
    TestWorld world;
    SceneObject* own = nullptr;
    SceneObject* p2 = nullptr;
    world.build([&] {
        own = &world.engine.createObject("StartCamera");
        // startCam stays unset, which is the case under test: the movement must land on the
        // component's own object.
        auto& intro = own->add<StartCamera>();
        intro.point_1 = &world.marker("Point1", {0.0f, 20.0f, -30.0f});
        p2 = &world.marker("Point2", {30.0f, 20.0f, -30.0f});
        intro.point_2 = p2;
        intro.point_3 = &world.marker("Point3", {30.0f, 20.0f, 0.0f});
        intro.isTargetLookAt = false;
    });
    // The first leg ends at 3 s, which puts the object at Point2.
    world.step(3.0f);
    EXPECT_LT(math::distance(own->transform().position(), p2->transform().position()), near);
}

} // namespace
} // namespace zeph::test
