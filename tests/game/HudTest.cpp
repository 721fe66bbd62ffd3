// The HUD in play: the kills-of-total display, starting play, the infrared view and its timer, the
// first-level help, pause, the sliding help message, the close buttons and the home button.
#include "TestWorld.h"

#include "level/AiAttack.h"
#include "level/StartCamera.h"
#include "level/Tutorial.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "state/GameEnum.h"

#include <string>
#include <vector>

namespace zeph::test {
namespace {

// Used by the tests that look up HUD elements by name, such as StartButton or TargetPanel. The
// HudKills test does without it and reads the fields of `world.hud` directly.
WorldOptions gameHud() {
    WorldOptions o;
    o.gameHud = true;
    return o;
}

// A level of one wave with `targets` targets 40 m or more away, played as if chosen in the menu as
// `levelNumber`; `edit` sets the level's kind before it starts.
struct Play {
    TestWorld& world;
    LevelsController* level = nullptr;
    std::vector<BuiltAnimal> targets;

    // `edit` runs inside the build callback, after the wave and the level exist and before the
    // first frame, so the flags it sets are in place when that frame runs. It may capture the
    // caller's locals by reference, because it is not kept after the constructor returns.
    Play(TestWorld& w, int count, int levelNumber = 1,
         const std::function<void(LevelsController&)>& edit = {})
        : world(w) {
        // These statics stand for the menu's choice. They are set before the build so that
        // whatever reads them while the level starts finds them.
        playercontroller::cameFromMenu = true;
        LevelSelection::levelNumber = levelNumber;
        world.build([&] {
            SceneObject& wave = world.container("Wave1");
            // The targets stand in a row, 15 apart: i = 0 gets -45, i = 3 gets 0 and i = 6 gets
            // 45, so seven of them spread evenly about the middle.
            for (int i = 0; i < count; ++i)
                targets.push_back(
                    world.animal(-45.0f + 15.0f * i, 45.0f, Anim::idle, Goal::none, true, &wave));
            level = &world.level({&wave});
            if (edit) edit(*level);
        });
        world.frames(1);
    }

    // The index is checked: `at` throws for a target that was not built, which fails the test
    // instead of reading past the list.
    void kill(std::size_t i) { targets.at(i).controller->DamageAnimal(1000.0f); }
};

// Asks for the whole chain of parents, so an element whose own switch is on still counts as not
// shown when a panel above it is hidden.
bool shown(TestWorld& w, const std::string& name) {
    return w.hudElement(name).activeInHierarchy();
}

TEST(HudKills, SevenTargetsShowZeroOfSevenOneSecondAfterStartAndOneOfSevenAfterACountedKill) {
    TestWorld world;
    Play play(world, 7, 1, [](LevelsController& l) { l.levelDescription = "Seven deer."; });
    // The two steps bracket the one-second delay: 0.9 s is still before it, and 0.9 + 0.2 = 1.1 s
    // is past it.
    world.step(0.9f);
    EXPECT_EQ(world.hud->Targettext->text, "") << "the display is filled one second after start";
    world.step(0.2f);
    EXPECT_EQ(world.hud->Targettext->text, "0 / 7");
    EXPECT_EQ(world.hud->ingameDescriptionText->text, "Seven deer.");
    EXPECT_EQ(world.hud->allAnimals.size(), 7u);

    // No frame runs between the kill and the checks, so the display and the kill count must change
    // within the damage call itself.
    play.kill(3);
    EXPECT_EQ(world.hud->Targettext->text, "1 / 7");
    EXPECT_EQ(UIcontrol::Noofenemieskilled, 1);
}

TEST(HudStart, StartTapShowsThePlayScreenAndStopsTheIntro) {
    TestWorld world(gameHud());
    StartCamera* intro = nullptr;
    AiAttack* spawner = nullptr;
    Play play(world, 2);
    // A second build adds the intro and the spawner to the running world; the frame after it lets
    // them start before the tap.
    world.build([&] {
        intro = &world.engine.createObject("Intro").add<StartCamera>();
        spawner = &world.engine.createObject("Spawner").add<AiAttack>();
        // Seven seconds keeps the spawn pending at the last check, which comes 6.9 s after the
        // tap.
        spawner->spawnDelay = 7.0f;
    });
    world.frames(1);
    ASSERT_TRUE(shown(world, "LevelDescription")) << "the body shows the task before play";
    EXPECT_FALSE(shown(world, "Shootbtn"));
    EXPECT_FALSE(shown(world, "MiniMap"));
    EXPECT_FALSE(shown(world, "TargetPanel"));

    world.tap("StartButton");
    EXPECT_FALSE(shown(world, "LevelDescription"));
    for (const char* name : {"Shootbtn", "PauseButton", "MiniMap", "AlertArea", "TargetPanel"})
        EXPECT_TRUE(shown(world, name)) << name;
    EXPECT_FALSE(shown(world, "InfraredControl")) << "only infrared levels offer it";
    EXPECT_FALSE(intro->enabled());
    EXPECT_TRUE(spawner->hasPendingCall("SpawnAi"));
    world.step(6.9f);
    EXPECT_TRUE(spawner->hasPendingCall("SpawnAi")) << "after its own delay";
}

TEST(HudStart, WhatPlayShowsDependsOnTheLevel) {
    struct Case {
        const char* label;
        int levelNumber;
        bool rescue, timed, infrared;
        bool targets, timer, infraredControl, infraredHint;
    };
    // The last two infrared rows carry the same flags and differ in the level number alone, so the
    // hint text and its arrow are tied to level 3. The rescue row shows the timer but not the
    // target panel.
    const Case cases[] = {
        {"plain level 2", 2, false, false, false, true, false, false, false},
        {"rescue level", 2, true, true, false, false, true, false, false},
        {"timed level", 2, false, true, false, true, true, false, false},
        {"infrared level", 2, false, false, true, true, false, true, false},
        {"level 3", 3, false, false, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestWorld world(gameHud());
        Play play(world, 2, c.levelNumber, [&](LevelsController& l) {
            l.isSaveVictimLevel = c.rescue;
            l.isTimeBasedLevel = c.timed;
            l.isInfraRedLevel = c.infrared;
            // Set for every row, so where `startTimer` stays false it is because of the level's
            // flag and not for want of a time.
            l.timeToComplete = 60;
        });
        // Called directly and not through the button, since what play shows is under test here and
        // not the tap.
        world.hud->StartGame();
        EXPECT_EQ(shown(world, "TargetPanel"), c.targets);
        EXPECT_EQ(play.level->startTimer, c.timed);
        EXPECT_EQ(shown(world, "TimerPanel"), c.timer);
        EXPECT_EQ(shown(world, "InfraredControl"), c.infraredControl);
        EXPECT_EQ(shown(world, "InfraredArrow"), c.infraredControl);
        EXPECT_EQ(shown(world, "InfraredHelpText"), c.infraredHint);
        EXPECT_EQ(shown(world, "InfraredHelpArrow"), c.infraredHint);
    }
}

TEST(HudStart, TheAmbienceLoopsFromTheStart) {
    TestWorld world(gameHud());
    world.frames(2);
    ASSERT_TRUE(world.hud->Ambiencesource);
    EXPECT_TRUE(world.hud->Ambiencesource->isPlaying());
    EXPECT_TRUE(world.hud->Ambiencesource->loop);
}

// ---- infrared ----

struct Infrared {
    // Declared before `play`, because members are built in that order and `play` keeps a reference
    // to this world.
    TestWorld world{gameHud()};
    Play play{world, 2, 2, [](LevelsController& l) { l.isInfraRedLevel = true; }};

    Infrared() {
        world.hud->StartGame();
        world.step(1.1f); // the HUD's list of animals is taken
    }
    bool viewOn() const { return world.camera->get<Camera>()->posterize; }
    float fill() const { return world.hud->infraredFiller->fillAmount(); }
};

TEST(HudInfrared, OneUseLastsFifteenSecondsOfGameTimeThenTheRechargeIsOffered) {
    Infrared in;
    TestWorld& world = in.world;
    world.tap("InfraredButton");
    EXPECT_TRUE(world.hud->startFiller);
    EXPECT_TRUE(in.viewOn());
    EXPECT_FALSE(shown(world, "InfraredArrow"));
    EXPECT_FALSE(shown(world, "RechargeButton"));

    // Half of the fifteen seconds is gone, so the filler stands at 7.5 / 15 = 0.5. The next step
    // reaches 14.9 s with the view still on, and the one after it 15.05 s, when it has ended.
    world.step(7.5f);
    EXPECT_NEAR(in.fill(), 0.5f, 0.01f);
    world.step(7.4f);
    EXPECT_TRUE(in.viewOn());
    EXPECT_TRUE(shown(world, "InfraredControl"));
    world.step(0.15f);
    EXPECT_FALSE(in.viewOn());
    EXPECT_FALSE(world.hud->startFiller);
    // The counter is already back at its full fifteen seconds when the view ends, before the
    // recharge is tapped.
    EXPECT_FLOAT_EQ(world.hud->fillDicreaseAmount, 15.0f);
    EXPECT_FALSE(shown(world, "InfraredControl"));
    EXPECT_TRUE(shown(world, "RechargeButton"));
    EXPECT_TRUE(shown(world, "InfraredArrow"));
    EXPECT_EQ(Log::count("false"), 1);

    world.tap("RechargeButton");
    EXPECT_FALSE(shown(world, "RechargeButton"));
    EXPECT_TRUE(shown(world, "InfraredControl"));
    EXPECT_FLOAT_EQ(in.fill(), 1.0f);
}

TEST(HudInfrared, PausingStopsTheTimer) {
    Infrared in;
    TestWorld& world = in.world;
    world.tap("InfraredButton");
    world.step(5.0f);
    world.tap("PauseButton");
    // Read after the pause tap, so that it holds what is left at the moment time stopped, about
    // ten of the fifteen seconds.
    const float left = world.hud->fillDicreaseAmount;
    // Thirty seconds is twice a full use, so a timer that ran on through the pause would surely
    // have ended the view.
    world.step(30.0f);
    EXPECT_FLOAT_EQ(world.hud->fillDicreaseAmount, left);
    EXPECT_TRUE(in.viewOn());
    world.tap("ResumeButton");
    // Before the pause 5 s were used: 5 + 9.8 = 14.8 s leaves the view on, and 0.3 s more makes
    // 15.1 s and ends it.
    world.step(9.8f);
    EXPECT_TRUE(in.viewOn());
    world.step(0.3f);
    EXPECT_FALSE(in.viewOn());
}

// ---- the tutorial's button steps ----

TEST(HudTutorial, TheButtonsWalkTheTutorialFromTheShotToStandingUp) {
    WorldOptions options = gameHud();
    options.tutorial = true;
    TestWorld world(options);
    world.frames(2);
    Tutorial* tutorial = Tutorial::Obj;
    ASSERT_NE(tutorial, nullptr) << "woken, it hides itself";
    EXPECT_FALSE(tutorial->object().activeSelf());
    UIcontrol& hud = *world.hud;
    tutorial->count = 2; // the stick step is done

    // Two calls in a row, so that neither the first nor a repeated use of the scope moves the
    // tutorial on out of turn.
    hud.CheckZoomstatus();
    hud.CheckZoomstatus();
    EXPECT_EQ(tutorial->count, 2) << "the scope does not count before the shot";
    hud.Shootnow();
    hud.Stopshootnow();
    EXPECT_EQ(tutorial->count, 3);
    hud.CheckZoomstatus();
    EXPECT_EQ(tutorial->count, 4);
    world.step(2.1f);
    hud.CheckZoomstatus();
    EXPECT_EQ(tutorial->count, 5);
    hud.CheckJumpfunc();
    EXPECT_EQ(tutorial->count, 6);
    EXPECT_TRUE(UIcontrol::CheckJump) << "the tutorial's jump is a real one";
    hud.DisableJumpe();
    hud.CheckCrouchStatus();
    EXPECT_EQ(tutorial->count, 7);
    hud.CheckJumpfunc(); // stands up: the standing-up step
    EXPECT_EQ(tutorial->count, 8);
    // Pressed while crouching, the jump button ends the crouch without starting a jump, so both
    // flags must be false.
    EXPECT_FALSE(UIcontrol::CheckCrouch);
    EXPECT_FALSE(UIcontrol::CheckJump);
    EXPECT_FALSE(tutorial->Disablejoystick);
}

// ---- the first-level help ----

TEST(HudHelp, TheFirstLevelHelpShowsInAnyLevelOnlyWhileLevelOneIsTheHighestOpen) {
    struct Case {
        int saved; // "currentlevel"; 0: absent
        int playing;
        bool help;
    };
    // The rows set the two numbers against each other: playing level 2 with level 1 saved shows
    // the help, while playing level 1 with level 2 saved does not. The saved level decides, not
    // the one being played.
    for (const Case c :
         {Case{0, 1, true}, Case{1, 1, true}, Case{1, 2, true}, Case{2, 1, false}, Case{5, 4, false}}) {
        SCOPED_TRACE(::testing::Message() << "saved " << c.saved << ", playing " << c.playing);
        TestWorld world(gameHud());
        if (c.saved > 0) GameEnum::currentLevel = c.saved;
        Play play(world, 1, c.playing);
        world.tap("StartButton");
        EXPECT_EQ(shown(world, "HelpPanel"), c.help);
    }
}

TEST(HudHelp, EachCloseButtonHidesItsPanel) {
    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case c : {Case{"HelpClose", "HelpPanel"}, Case{"WaveHelpOk", "WaveHelpPanel"},
                         Case{"ResumeButton", "PauseMenu"}}) {
        SCOPED_TRACE(c.button);
        TestWorld world(gameHud());
        Play play(world, 1);
        world.hud->StartGame();
        // The panel is switched on by hand, so that finding it hidden afterwards is the work of
        // the tap, whether or not starting play had shown it.
        world.hudElement(c.panel).setActive(true);
        world.tap(c.button);
        EXPECT_FALSE(shown(world, c.panel));
    }
}

// ---- pause ----

TEST(HudPause, PauseStopsGameTimeUntilResume) {
    TestWorld world(gameHud());
    Play play(world, 1);
    world.tap("StartButton");
    world.tap("PauseButton");
    EXPECT_EQ(world.engine.timeScale(), 0.0f);
    EXPECT_TRUE(shown(world, "PauseMenu"));
    // Taken while paused. The check after the step compares exactly, because at a time scale of
    // zero nothing may be added at all.
    const double at = world.engine.time();
    world.step(2.0f);
    EXPECT_EQ(world.engine.time(), at);
    world.tap("ResumeButton");
    EXPECT_EQ(world.engine.timeScale(), 1.0f);
    EXPECT_FALSE(shown(world, "PauseMenu"));
    world.step(1.0f);
    EXPECT_NEAR(world.engine.time() - at, 1.0, 0.02);
}

// ---- the sliding help message ----

TEST(HudMessage, TheHelpMessageSlidesInStaysSlidesOutAndHides) {
    TestWorld world(gameHud());
    world.frames(2);
    SceneObject& panel = world.hudElement("HelpText");
    // A lambda, so that each check reads the present position; `y` is read once, to prove at the
    // end that the slide moved the panel sideways only.
    auto x = [&] { return panel.transform().localPosition().x; };
    const float y = panel.transform().localPosition().y;

    // Timeline from this call: in by 0.3 s, shown for 2 s, sliding out from 2.3 s to 2.6 s and
    // hidden at 3.3 s. The steps below stop at 0.05, 0.35, 2.25, 2.65 and 3.35 s, on either side
    // of those changes.
    world.hud->ShootTextHelp("HeadShot", 2.0f);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(world.hudText("HelpMessage").text, "HeadShot");
    // No frame has run yet, so the call itself must put the panel at its starting place on the
    // left.
    EXPECT_FLOAT_EQ(x(), -1000.0f);
    EXPECT_TRUE(Log::contains("help text--------------------"));
    world.step(0.05f);
    EXPECT_GT(x(), -1000.0f);
    EXPECT_LT(x(), 0.0f);
    world.step(0.3f);
    EXPECT_NEAR(x(), 0.0f, 0.5f) << "in after 0.3 s";
    world.step(1.9f);
    EXPECT_NEAR(x(), 0.0f, 0.5f) << "shown for its 2 s";
    world.step(0.4f);
    EXPECT_NEAR(x(), 1000.0f, 0.5f) << "out over 0.3 s";
    EXPECT_TRUE(panel.activeSelf());
    world.step(0.7f);
    EXPECT_FALSE(panel.activeSelf()) << "hidden 1 s after it started out";
    // Once hidden, the panel is back at its resting place and not left at 1000.
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().y, y);
}

// ---- home ----

TEST(HudHome, HomeLoadsTheMenuBehindTheLoadingCover) {
    TestWorld world(gameHud());
    // The menu scene is a stand-alone entry that makes one object, so the test needs nothing of
    // the real menu.
    world.engine.setBuildList(
        {{"Level", [](Engine&) {}}, {"MainMenu", [](Engine& e) { e.createObject("Menu"); }}});
    Play play(world, 1);
    world.hud->StartGame();
    world.tap("PauseButton");
    // Tapped while the pause holds game time at zero, so the load must not wait for game time to
    // pass.
    world.tap("HomeButton");
    EXPECT_TRUE(shown(world, "LoadingCover"));
    world.frames(3);
    EXPECT_EQ(world.engine.sceneName(), "MainMenu");
}

TEST(HudHome, WithoutAMenuSceneHomeSaysSoAndTheLevelStays) {
    TestWorld world(gameHud());
    Play play(world, 1);
    world.hud->StartGame();
    world.tap("PauseButton");
    world.tap("HomeButton");
    EXPECT_FALSE(shown(world, "LoadingCover"));
    EXPECT_EQ(Log::count("Gotohomenow: the build list has no \"MainMenu\" scene"), 1);
    world.frames(3);
    // The HUD that was there before the tap is still the current one, which shows that the level
    // was not torn down.
    EXPECT_EQ(UIcontrol::Obj, world.hud);
}

} // namespace
} // namespace zeph::test
