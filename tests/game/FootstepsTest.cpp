// Footsteps in the level scenes: each theme's ground has its own step, the steps follow the walking pace,
// and a hunter who stands still makes none.
#include "ShippedCatalog.h"

#include "content/GameSounds.h"
#include "level/MiniMapController.h"
#include "menu/LevelSelection.h"
#include "menu/UpgradeGuns.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "player/Virtualjoystick.h"
#include "player/playercontroller.h"
#include "scenes/SceneCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zeph::test {
namespace {

// Loads one shipped level for each theme, drives the player through the joystick and listens to
// the body's audio source for steps. SetUp fills the static choices before it loads the scene,
// then takes the body from its static pointer; TearDown puts two of those choices back. walk()
// does the measuring, and what it leaves behind matters: the stick keeps its position and a step
// may still be sounding, so the test puts a still second before each count. A separate test checks
// the clip lists with no scene at all.
struct ThemeCase {
    int level;
    const char* theme;
    const char* ground;
};

class Footsteps : public ::testing::TestWithParam<ThemeCase> {
protected:
    Engine engine;

    void SetUp() override {
        Log::setEcho(false);
        Random::seed(3u);
        // A static list that outlives the engine of an earlier test.
        MiniMapController::mapObjects.clear();
        const GameCatalog& catalog = shippedCatalog();
        const LevelData& data = *catalog.level(GetParam().level);
        // Guards the table below: if a level is given another theme, the test stops here and not
        // at a puzzling sound.
        ASSERT_EQ(data.theme, GetParam().theme);
        // These statics stand for what the menu would have chosen, so they are set before the
        // scene loads.
        playercontroller::cameFromMenu = true;
        LevelSelection::levelNumber = GetParam().level;
        UpgradeGuns::gunIndex = 0;
        engine.setBuildList(sceneBuildList(catalog, SceneSettings{}));
        engine.loadScene(catalog.theme(data.theme)->scene);
        // A few frames for the scene to start up before the body is read and its parts are
        // checked.
        engine.runFrames(3);
        body = playercontroller::Obj;
        ASSERT_TRUE(body);
        ASSERT_TRUE(body->_Joystickinput);
        ASSERT_TRUE(body->myAudioSource);
    }
    void TearDown() override {
        // Statics outlive this fixture's engine, so they are put back for the tests that follow.
        playercontroller::cameFromMenu = false;
        LevelSelection::levelNumber = 0;
    }

    struct Heard {
        int steps = 0;
        std::set<std::string> ids;
    };
    // Holds the stick at `forward` (0..1) for `seconds` and listens to the body's footstep source.
    Heard walk(float forward, float seconds) {
        // Stays set after the call returns; only another walk() changes it.
        body->_Joystickinput->inputvector = Vec3(0.0f, 0.0f, forward);
        AudioSource& feet = *body->myAudioSource;
        Heard heard;
        // A step that is already sounding when the walk begins is not counted.
        bool was = feet.isPlaying();
        // Reckons 60 frames to the second, so 6 seconds are 360 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            engine.runFrames(1);
            const bool now = feet.isPlaying();
            // A step is a change from silent to sounding between two frames. Two steps with no
            // silent frame between them count as one.
            if (now && !was) {
                ++heard.steps;
                if (feet.clip) heard.ids.insert(feet.clip->id);
            }
            was = now;
        }
        return heard;
    }

    playercontroller* body = nullptr;
};

TEST_P(Footsteps, WalkingSoundsTheThemesGroundAndStandingStillSoundsNothing) {
    const std::string ground = GetParam().ground;
    EXPECT_EQ(GameSounds::ground(GetParam().theme), ground);

    walk(0.0f, 1.0f); // let a step begun at the start die away
    EXPECT_EQ(walk(0.0f, 3.0f).steps, 0) << "standing still";

    const Heard brisk = walk(1.0f, 6.0f);
    EXPECT_GE(brisk.steps, 6);
    ASSERT_FALSE(brisk.ids.empty());
    // rfind with position 0 matches only at the start, so an id may carry an ending after the
    // ground's name.
    for (const std::string& id : brisk.ids)
        EXPECT_EQ(id.rfind("Step " + ground, 0), 0u) << id;

    // Lets the last brisk step die away, so that it is not mixed up with the slow ones.
    walk(0.0f, 1.0f);
    const Heard slow = walk(0.35f, 6.0f);
    EXPECT_GT(slow.steps, 0);
    // Whole-number form of "fewer than two thirds": against 12 brisk steps, 7 slow ones pass (21 <
    // 24) and 8 do not (24 < 24).
    EXPECT_LT(slow.steps * 3, brisk.steps * 2)
        << "a slow walk steps less often: " << slow.steps << " against " << brisk.steps;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Footsteps,
                         ::testing::Values(ThemeCase{1, "forest", "grass"}, ThemeCase{3, "snow", "snow"},
                                           ThemeCase{5, "desert", "sand"}),
                         [](const auto& info) { return std::string(info.param.theme); });

TEST(FootstepClips, EachGroundSoundsItsOwnAndAnUnknownThemeWalksOnPlainSteps) {
    // Shared by all four themes, so an id that comes twice is caught both within a theme and
    // between two of them.
    std::set<std::string> all;
    for (const char* theme : {"forest", "snow", "desert", "moon"}) {
        SCOPED_TRACE(theme);
        const auto clips = GameSounds::footsteps(theme);
        ASSERT_EQ(clips.size(), 3u);
        for (const auto& clip : clips) {
            ASSERT_TRUE(clip);
            EXPECT_TRUE(all.insert(clip->id).second) << clip->id << " is shared";
        }
    }
    EXPECT_EQ(GameSounds::footsteps("moon").front()->id, "Step1");
}

} // namespace
} // namespace zeph::test
