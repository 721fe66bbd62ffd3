/*
 * Checks how a ClipPlayer starts, advances, ends and copies named clips, driving it through a real
 * Engine in fixed frames. The fixture gives one player four clips and runs a frame, so each test
 * begins after the player's start. Tests then call play, stop or the time setters directly and let
 * frames move the playback on. Because time moves in whole frames, measured durations are compared
 * with a tolerance of about one frame.
 */
#include "platform/animation/ClipPlayer.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

constexpr float dt = 1.0f / 60.0f;

class ClipPlayerTest : public ::testing::Test {
protected:
    ClipPlayerTest() {
        Log::setEcho(false);
        player.clips = {{"fire", 0.5f}, {"reload", 2.0f}, {"ready", 1.0f}, {"blink", 0.0f}};
        engine.runFrames(1, dt); // past start
    }
    void frames(int n = 1) { engine.runFrames(n, dt); }
    // Seconds of game time the clip plays for, counted in whole frames.
    float playingTime() {
        // The clip can end only on a frame, so the result may run over by up to one: 0.5 s at
        // speed 1.1 is 27.3 frames and counts as 28. The cap turns a clip that never ends into a
        // failed comparison instead of a hang.
        int n = 0;
        while (player.isPlaying() && n < 100000) {
            frames();
            ++n;
        }
        return n * dt;
    }

    // Declared before player, whose initialiser creates an object in this engine; members are
    // initialised in declaration order.
    Engine engine;
    ClipPlayer& player = engine.createObject("weapon model").add<ClipPlayer>();
};

TEST_F(ClipPlayerTest, AClipPlaysForItsLengthDividedBySpeed) {
    struct Case {
        const char* clip;
        float speed;
        float seconds;
    };
    for (const Case& c : {Case{"ready", 1.0f, 1.0f}, Case{"ready", 0.5f, 2.0f},
                          Case{"fire", 1.1f, 0.5f / 1.1f}, Case{"reload", 2.0f, 1.0f}}) {
        player.speed = c.speed;
        ASSERT_TRUE(player.play(c.clip));
        EXPECT_TRUE(player.isPlaying(c.clip));
        EXPECT_NEAR(playingTime(), c.seconds, dt + 1e-4f) << c.clip << " at speed " << c.speed;
        EXPECT_FALSE(player.isPlaying(c.clip));
        EXPECT_FLOAT_EQ(player.time(), 0.0f) << "an ended clip rewinds";
        EXPECT_FLOAT_EQ(player.normalizedTime(c.clip), 0.0f);
    }
}

TEST_F(ClipPlayerTest, AClipWithoutLengthEndsAtTheNextUpdate) {
    // play succeeds even for a length of zero; the clip ends on the update after it.
    ASSERT_TRUE(player.play("blink"));
    frames();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(ClipPlayerTest, PlayRestartsAClipThatIsPlaying) {
    player.play("reload");
    // Leaves 0.5 s of the clip, so the full 2 s measured below can only come from a restart.
    engine.runFor(1.5f, dt);
    player.play("reload");
    EXPECT_FLOAT_EQ(player.time(), 0.0f);
    EXPECT_NEAR(playingTime(), 2.0f, dt + 1e-4f);
}

TEST_F(ClipPlayerTest, PlayingAnotherClipReplacesTheCurrentOne) {
    player.play("reload");
    frames(10);
    player.play("fire");
    EXPECT_EQ(player.currentClip(), "fire");
    EXPECT_TRUE(player.isPlaying("fire"));
    EXPECT_FALSE(player.isPlaying("reload"));
}

TEST_F(ClipPlayerTest, AnUnknownClipDoesNotPlayAndLeavesTheCurrentOne) {
    EXPECT_FALSE(player.play("missing"));
    EXPECT_FALSE(player.isPlaying());
    player.play("reload");
    frames(10);
    // The failed call must not disturb the reload, whose time still stands at ten frames, about
    // 0.167 s.
    EXPECT_FALSE(player.play("missing"));
    EXPECT_TRUE(player.isPlaying("reload"));
    EXPECT_NEAR(player.time(), 10 * dt, 1e-5f);
    EXPECT_FLOAT_EQ(player.clipLength("missing"), 0.0f);
    EXPECT_FLOAT_EQ(player.clipLength("reload"), 2.0f);
}

TEST_F(ClipPlayerTest, StopEndsAndRewinds) {
    player.play("reload");
    frames(30);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FLOAT_EQ(player.time(), 0.0f);
    frames(5);
    EXPECT_FLOAT_EQ(player.time(), 0.0f);
}

TEST_F(ClipPlayerTest, SetTimeMovesWithinTheClipAndNormalizedTimeFollows) {
    player.play("reload");
    player.setTime(0.5f);
    EXPECT_FLOAT_EQ(player.normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(player.normalizedTime("reload"), 0.25f);
    EXPECT_FLOAT_EQ(player.normalizedTime("fire"), 0.0f);

    // 0.75 of the 2 s clip is 1.5 s, which leaves 0.5 s to play.
    player.setNormalizedTime(0.75f);
    EXPECT_FLOAT_EQ(player.time(), 1.5f);
    EXPECT_NEAR(playingTime(), 0.5f, dt + 1e-4f) << "the clip plays on from the time set";

    player.play("reload");
    player.setTime(-1.0f);
    EXPECT_FLOAT_EQ(player.time(), 0.0f);
    player.setTime(5.0f);
    EXPECT_FLOAT_EQ(player.time(), 2.0f);
    frames();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(ClipPlayerTest, SpeedZeroHoldsTheClip) {
    player.speed = 0.0f;
    player.play("fire");
    // Two seconds, four times what the clip takes at speed 1.
    frames(120);
    EXPECT_TRUE(player.isPlaying("fire"));
    EXPECT_FLOAT_EQ(player.time(), 0.0f);
}

TEST_F(ClipPlayerTest, ADefaultClipPlaysAutomaticallyAtStart) {
    ClipPlayer& intro = engine.createObject("camera rig").add<ClipPlayer>();
    intro.clips = {{"fly", 3.0f}};
    intro.defaultClip = "fly";
    intro.playAutomatically = true;
    ClipPlayer& quiet = engine.createObject("other rig").add<ClipPlayer>();
    quiet.clips = {{"fly", 3.0f}};
    quiet.defaultClip = "fly";
    // Both objects were created after the fixture's frame, so this is the first frame they see.
    // They differ only in playAutomatically.
    frames();
    EXPECT_TRUE(intro.isPlaying("fly"));
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_TRUE(quiet.play());
    EXPECT_TRUE(quiet.isPlaying("fly"));
}

TEST_F(ClipPlayerTest, ACopyTakesTheClipsButNotThePlayback) {
    player.speed = 1.1f;
    player.play("reload");
    frames(10);
    ClipPlayer* copy = engine.copyOf(player.object()).get<ClipPlayer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clips, player.clips);
    EXPECT_FLOAT_EQ(copy->speed, 1.1f);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_FLOAT_EQ(copy->time(), 0.0f);
}

} // namespace
} // namespace zeph
