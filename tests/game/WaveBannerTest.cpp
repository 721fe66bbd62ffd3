// The wave banner: its fades and slides on game time, where it ends, and the waves it names as a level
// is played.
#include "StagingWorld.h"

#include "platform/tween/Easing.h"

namespace zeph::test {
namespace {

// Drives the banner of a world it refers to but does not own, so the world must be declared before
// it and outlive it.
struct Banner {
    TestWorld& world;
    WaveDisplayPatch& banner;
    SceneObject& patch;
    Text& text;
    double called = 0.0;

    explicit Banner(TestWorld& w)
        : world(w), banner(*w.banner), patch(*w.banner->patch), text(equipBanner(w)) {
        // A height other than zero lets the tests see that the slides change x and leave y alone.
        patch.transform().setLocalPosition({0.0f, 250.0f, 0.0f});
        world.frames(1);
    }

    void call() {
        banner.EnableNow();
        called = world.engine.time();
    }
    // Steps by whatever is left until t seconds after the call, so times in a test are all
    // measured from the call and must not run backwards. After until(0.9), until(1.25) steps 0.35
    // s.
    void until(double t) { world.step(static_cast<float>(called + t - world.engine.time())); }
    float x() const { return patch.transform().localPosition().x; }
};

// A frame moves the banner at most 1000 x 2 / 0.5 / 60 = 67 units.
constexpr float nearX = 70.0f;
// A fade over half a second changes alpha by 1 / 30 = 0.033 a frame, so this allows one frame's
// error and little more.
constexpr float nearAlpha = 0.05f;

TEST(WaveBanner, FadesAndSlidesInThenOutOverHalfASecondAndIsGoneFourSecondsAfterTheCall) {
    TestWorld world;
    Banner b(world);
    b.call();
    EXPECT_FLOAT_EQ(b.banner.image->alpha(), 0.0f) << "clear at once";
    EXPECT_FLOAT_EQ(b.text.alpha(), 0.0f);

    struct Sample {
        double t;
        bool shown;
        float x;
        float alpha;
    };
    // The way in runs from 1.0 to 1.5 s and the way out from 3.0 to 3.5 s. Halfway in, the eased
    // value is 0.5 squared, 0.25, which puts the banner at -750; halfway out it is 0.75, at 750.
    // Alpha is not eased and stands at 0.5 both times.
    const Sample samples[] = {
        {0.9, false, 0.0f, 0.0f},
        {1.25, true, -1000.0f + 1000.0f * easing::easeInQuad(0.5f), 0.5f},
        {1.6, true, 0.0f, 1.0f},
        {2.9, true, 0.0f, 1.0f},
        {3.25, true, 1000.0f * easing::easeOutQuad(0.5f), 0.5f},
        {3.6, true, 1000.0f, 0.0f},
        {3.95, true, 1000.0f, 0.0f},
    };
    for (const auto& s : samples) {
        b.until(s.t);
        SCOPED_TRACE(s.t);
        EXPECT_EQ(b.patch.activeSelf(), s.shown);
        // Position and alpha are not checked while the banner is hidden.
        if (!s.shown) continue;
        EXPECT_NEAR(b.x(), s.x, nearX);
        EXPECT_NEAR(b.banner.image->alpha(), s.alpha, nearAlpha);
        EXPECT_NEAR(b.text.alpha(), s.alpha, nearAlpha);
        EXPECT_FLOAT_EQ(b.patch.transform().localPosition().y, 250.0f);
    }
    b.until(4.05);
    EXPECT_FALSE(b.patch.activeSelf());
    const Vec3 rest = b.patch.transform().localPosition();
    EXPECT_EQ(rest, Vec3(0.0f, 250.0f, 0.0f)) << "back in its place, keeping its height";
}

TEST(WaveBanner, HoldsStillWhileTheGameIsPaused) {
    TestWorld world;
    Banner b(world);
    b.call();
    b.until(1.25);
    const float x = b.x();
    const float alpha = b.text.alpha();
    Time::setTimeScale(0.0f);
    // Five seconds would carry the banner through to its end if it ran on unscaled time.
    world.step(5.0f);
    EXPECT_TRUE(b.patch.activeSelf());
    EXPECT_FLOAT_EQ(b.x(), x);
    EXPECT_FLOAT_EQ(b.text.alpha(), alpha);
    // The time scale is global. Once it is back at 1, another 0.4 s takes the banner from 1.25 s
    // to 1.65 s, past the end of its way in at 1.5 s.
    Time::setTimeScale(1.0f);
    world.step(0.4f);
    EXPECT_NEAR(b.x(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b.text.alpha(), 1.0f);
}

TEST(WaveBanner, NamesTheWaveThatIsLiveWhenItShowsNotWhenItIsCalled) {
    TestWorld world;
    Banner b(world);
    LevelsController* level = nullptr;
    world.build([&] { level = &world.level({&world.container("Wave1"), &world.container("Wave2")}); });
    world.frames(1);
    b.call();
    // The wave changes after the call but before the banner shows at 1 s. Wave ids count from
    // zero, so 1 is read out as "Wave 2".
    level->currentWaveID = 1;
    b.until(1.1);
    EXPECT_EQ(b.text.text, "Wave 2");
}

// The banner runs at start in a level of several waves, as the HUD's StartGame calls it, and at each kill
// that empties a wave; a level of one wave ends at its last kill without one.
TEST(WaveBanner, AnnouncesEveryWaveOfAThreeWaveLevelAndNoneInAOneWaveLevel) {
    for (int waves : {1, 3}) {
        SCOPED_TRACE(waves);
        TestWorld world;
        Banner b(world);
        std::vector<SceneObject*> containers;
        std::vector<BuiltAnimal> targets;
        LevelsController* level = nullptr;
        world.build([&] {
            for (int i = 0; i < waves; ++i) {
                containers.push_back(&world.container("Wave" + std::to_string(i + 1)));
                // One target to a container, so each kill empties a wave. They stand 10 m apart,
                // at z -20, -10 and 0.
                targets.push_back(
                    world.animal(60.0f, -20.0f + 10.0f * i, Anim::idle, Goal::none, true, containers.back()));
            }
            level = &world.level(containers);
        });
        world.frames(1);
        ASSERT_EQ(level->totalTaregts, waves);
        std::vector<std::string> shown;
        // Steps frame by frame and notes the banner's text whenever it is visible and differs from
        // the last one noted, so a banner on screen for many frames counts once. Six seconds
        // outlast a whole banner, so no two overlap.
        auto watch = [&](float seconds) {
            for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
                world.frames(1);
                if (b.patch.activeSelf() && (shown.empty() || shown.back() != b.text.text))
                    shown.push_back(b.text.text);
            }
        };
        if (level->waveInfo.size() > 1) b.call();
        watch(6.0f);
        for (int i = 0; i < waves; ++i) {
            targets[i].controller->DamageAnimal(1000.0f);
            watch(6.0f);
        }
        const std::vector<std::string> expected =
            waves == 1 ? std::vector<std::string>{} : std::vector<std::string>{"Wave 1", "Wave 2", "Wave 3"};
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(world.hud->isLevelComplete);
    }
}

} // namespace
} // namespace zeph::test
