// The level referee: gathering targets, counting kills, releasing waves, completion, the time limit,
// triggered waves, and a level that runs without the HUD and the other single instances.
#include "StagingWorld.h"

#include "animals/ActivateWithDelay.h"
#include "level/AiAttack.h"
#include "level/GameManager.h"
#include "level/VictimBehaviour.h"
#include "platform/render/RenderSettings.h"
#include "state/GameEnum.h"

#include <functional>

namespace zeph::test {
namespace {

// A level whose waves hold the given numbers of targets, far enough from the player to stay calm. A wave
// of 0 targets holds one animal that is not a target.
struct Waves {
    // Held by reference, so the world has to be declared before its Waves and outlive it, as the
    // tests here do.
    TestWorld& world;
    LevelsController* level = nullptr;
    // Passed to the level in this order, so index i here is the same wave as waveInfo[i] and as
    // currentWaveID i. The object names and the banner count from one.
    std::vector<SceneObject*> containers;
    // Indexed by wave, then by order of building. Unlike the level's animalsList, these lists keep
    // their entries after a kill, so an index still names the same animal.
    std::vector<std::vector<BuiltAnimal>> targets;
    std::vector<BuiltAnimal> extras;

    // `edit` runs while the level is being built, ahead of the first frame, so flags and counts
    // set there are in place when the level starts. A change that must influence gathering or the
    // start of play belongs in `edit`, not after the constructor.
    Waves(TestWorld& w, const std::vector<int>& sizes,
          const std::function<void(LevelsController&)>& edit = {})
        : world(w) {
        world.build([&] {
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                containers.push_back(&world.container("Wave" + std::to_string(i + 1)));
                // Added for a wave of 0 targets too. Without the empty entry, the targets of later
                // waves would move down one index and no longer match their wave.
                targets.emplace_back();
                // Waves stand 4 units apart and their animals 8 units apart: the second wave is at
                // x = 59, and its first two targets are at -30 and -22.
                const float x = 55.0f + 4.0f * static_cast<float>(i);
                for (int k = 0; k < sizes[i]; ++k)
                    targets.back().push_back(
                        world.animal(x, -30.0f + 8.0f * k, Anim::idle, Goal::none, true, containers.back()));
                if (sizes[i] == 0)
                    extras.push_back(
                        world.animal(x, 40.0f, Anim::idle, Goal::none, false, containers.back()));
            }
            // The containers are already filled at this point, so the level finds the animals in
            // them when it gathers its targets on the first frame.
            level = &world.level(containers);
            if (edit) edit(*level);
        });
        world.frames(1);
    }

    // The damage is far above the 100 that other tests here use to kill an animal, so one call is
    // enough. `index` is the building order, not a position in the level's shrinking list.
    void kill(std::size_t wave, std::size_t index) { targets[wave][index].controller->DamageAnimal(1000.0f); }
    // Reads the level's own list, which loses an entry for every counted kill, so it gives what is
    // left of the wave and not its original size.
    std::size_t listSize(std::size_t wave) const { return level->waveInfo[wave].animalsList.size(); }
};

// The HUD was told the level is complete (its page opens 2.5 s later).
bool complete(TestWorld& w) {
    // Both halves are needed: until the page opens there is just the pending call, and once it has
    // opened there is just the flag.
    return w.hud->isLevelComplete || w.hud->hasPendingCall("LevelCompleteData");
}

// The HUD was told the level failed (its page opens 1.5 s later).
bool failed(TestWorld& w) {
    return w.hud->isLevelFail || w.hud->hasPendingCall("LevelFailData");
}

// How many times the HUD was told the level is complete, once its pages are due.
int completions(TestWorld& w) {
    // Moves the clock past the 2.5 s page delay, so call it after the other timed checks. Adding
    // the ignored requests to the shown pages means a second completion raises the result to 2
    // instead of going unnoticed.
    w.step(2.6f);
    return Log::count("Show levelcomplete page...") + Log::count("ShowLevelComplete ignored");
}

// Time is checked just before and just after each deadline. From the kill that ends wave 1, the
// steps reach 1.05 s (banner up), 4.85 s (not yet released) and 5.05 s (released); from the last
// kill they reach 2.9 s and 3.1 s around the 3 s completion.
TEST(LevelWaves, ThreeAndTwoTargetsPlayAsTwoWavesAndCompleteThreeSecondsAfterTheLastKill) {
    TestWorld world;
    equipBanner(world);
    Waves waves(world, {3, 2});
    LevelsController& level = *waves.level;
    EXPECT_EQ(level.totalTaregts, 5);
    EXPECT_EQ(level.remainingTargets, 5);
    EXPECT_EQ(waves.listSize(0), 3u);
    EXPECT_EQ(waves.listSize(1), 2u);
    EXPECT_EQ(level.allTargetAnimals.size(), 5u);
    EXPECT_EQ(level.allTargetAnimals.front().get(), waves.targets[0][0].controller);

    world.step(1.0f);
    EXPECT_EQ(world.hud->Targettext->text, "0 / 5");

    // The second container stays out of play until its turn.
    waves.containers[1]->setActive(false);
    // Cleared by hand so that the release of the next wave can be seen setting it again.
    world.firePoint->firstTimeBulletFire = false;
    waves.kill(0, 0);
    EXPECT_EQ(world.hud->Targettext->text, "1 / 5");
    EXPECT_EQ(UIcontrol::Noofenemieskilled, 1);
    waves.kill(0, 1);
    EXPECT_EQ(level.currentWaveID, 0);
    EXPECT_FALSE(world.banner->patch->activeSelf());

    waves.kill(0, 2);
    // The wave index moves on with the kill itself, while the container of that wave stays off for
    // 5 more seconds. Code that reads currentWaveID in between sees a wave that is not yet in
    // play.
    EXPECT_EQ(level.currentWaveID, 1);
    EXPECT_EQ(level.remainingTargets, 2);
    EXPECT_EQ(world.hud->Targettext->text, "3 / 5");
    world.step(1.05f);
    EXPECT_TRUE(world.banner->patch->activeSelf());
    EXPECT_EQ(bannerText(world), "Wave 2");
    world.step(3.8f);
    EXPECT_FALSE(waves.containers[1]->activeSelf()) << "released 5 s after the kill, not before";
    EXPECT_FALSE(world.firePoint->firstTimeBulletFire);
    world.step(0.2f);
    EXPECT_TRUE(waves.containers[1]->activeSelf());
    EXPECT_TRUE(world.firePoint->firstTimeBulletFire) << "the first shot of the new wave alarms again";
    EXPECT_FALSE(world.banner->patch->activeSelf()) << "the banner is gone 4 s after it was called";

    waves.kill(1, 0);
    waves.kill(1, 1);
    EXPECT_EQ(level.remainingTargets, 0);
    EXPECT_EQ(world.hud->Targettext->text, "5 / 5");
    world.step(2.9f);
    EXPECT_FALSE(complete(world));
    world.step(0.2f);
    EXPECT_TRUE(complete(world));
    EXPECT_EQ(completions(world), 1);
}

// The dead animal belongs to wave 2, yet the list of wave 1 shrinks: sizes 3 and 2 become 2 and 2,
// and the total goes from 5 to 4. The count of a wave therefore says how many kills are still
// owed, not which animals are alive.
TEST(LevelWaves, AnEarlyKillFromALaterWaveIsChargedToTheLiveWave) {
    TestWorld world;
    Waves waves(world, {3, 2});
    waves.kill(1, 0);
    EXPECT_EQ(waves.listSize(0), 2u);
    EXPECT_EQ(waves.listSize(1), 2u);
    EXPECT_EQ(waves.level->remainingTargets, 4);
    EXPECT_EQ(waves.level->currentWaveID, 0);
}

// Four animals share the wave, but the total is 2: the bystander is not a target and `late` is
// switched off when the level gathers. Killing `late` afterwards still takes one from the total
// and one entry from the list, although both listed animals are alive.
TEST(LevelWaves, OnlyTargetsActiveAtStartAreListedButEveryTargetKillCounts) {
    TestWorld world;
    SceneObject* wave = nullptr;
    BuiltAnimal a, b, bystander, late;
    LevelsController* level = nullptr;
    world.build([&] {
        wave = &world.container("Wave1");
        a = world.animal(55.0f, 0.0f, Anim::idle, Goal::none, true, wave);
        b = world.animal(55.0f, 10.0f, Anim::idle, Goal::none, true, wave);
        bystander = world.animal(55.0f, 20.0f, Anim::idle, Goal::none, false, wave);
        late = world.animal(55.0f, 30.0f, Anim::idle, Goal::none, true, wave);
        // Has to happen inside the build, before the frame in which the level gathers its targets;
        // otherwise the total would be 3.
        late.preset->setActive(false);
        level = &world.level({wave});
    });
    world.frames(1);
    EXPECT_EQ(level->totalTaregts, 2);

    bystander.controller->DamageAnimal(100.0f);
    EXPECT_TRUE(bystander.controller->isDead);
    EXPECT_EQ(level->remainingTargets, 2) << "an animal that is not a target is never counted";

    late.preset->setActive(true);
    world.frames(2);
    late.controller->DamageAnimal(100.0f);
    EXPECT_EQ(level->remainingTargets, 1);
    EXPECT_EQ(level->waveInfo[0].animalsList.size(), 1u);
}

// The remaining count stops at 0 instead of reaching -1, and the surplus kill does not announce
// completion a second time.
TEST(LevelWaves, KillsBeyondTheCountAreNotCounted) {
    TestWorld world;
    Waves waves(world, {1});
    BuiltAnimal spare;
    // Built after Waves has run its first frame, so the level has already gathered its targets and
    // the spare is not part of its total of 1.
    world.build(
        [&] { spare = world.animal(60.0f, 30.0f, Anim::idle, Goal::none, true, waves.containers[0]); });
    world.frames(1);
    waves.kill(0, 0);
    spare.controller->DamageAnimal(100.0f);
    EXPECT_EQ(waves.level->remainingTargets, 0);
    // Completion falls 3 s after the last counted kill and the page 2.5 s later, at 5.5 s. This
    // step and the 2.6 s inside completions() reach 6.1 s, enough for both.
    world.step(3.5f);
    EXPECT_EQ(completions(world), 1);
}

TEST(LevelWaves, WavesWithoutTargetsArePassedOver) {
    // For sizes {2, 0, 1} the first kill leaves wave index 0 live and the second jumps to index 2,
    // so the one banner reads "Wave 3". With {1, 0} no wave with targets follows, so the index
    // stays at 0 and the level completes.
    struct Case {
        std::vector<int> sizes;
        int startWave;
        std::vector<int> liveWaveAfterEachKill;
        std::vector<std::string> banners; // texts the banner shows, in order
    };
    const Case cases[] = {
        {{0, 2}, 1, {1, 1}, {}}, {{2, 0, 1}, 0, {0, 2, 2}, {"Wave 3"}},
        {{1, 0}, 0, {0}, {}},    {{0, 0}, 0, {}, {}},
        {{}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sizes));
        TestWorld world;
        equipBanner(world);
        Waves waves(world, c.sizes);
        // Empty waves at the front are skipped at the start already: {0, 2} begins at index 1 with
        // no kill. When no wave has a target the index stays at 0.
        EXPECT_EQ(waves.level->currentWaveID, c.startWave);
        std::vector<std::string> shown;
        std::size_t kill = 0;
        for (std::size_t w = 0; w < c.sizes.size(); ++w)
            for (std::size_t k = 0; k < waves.targets[w].size(); ++k) {
                waves.kill(w, k);
                EXPECT_EQ(waves.level->currentWaveID, c.liveWaveAfterEachKill[kill++]);
                // Far enough for a banner called by this kill, which appears after 1 s. Together
                // with the 4 s below, 5.1 s pass between kills, so the 5 s release of the next
                // wave is over before the next animal dies.
                world.step(1.1f);
                if (world.banner->patch->activeSelf() && (shown.empty() || shown.back() != bannerText(world)))
                    shown.push_back(bannerText(world));
                world.step(4.0f);
            }
        EXPECT_EQ(shown, c.banners);
        // Without a kill the 3 s to completion run from the start of the level, so both sides of
        // the deadline are checked here. In the other branch the last kill is already 5.1 s old:
        // completion has been announced, but its page is not due until 5.5 s.
        if (kill == 0) {
            world.step(2.9f);
            EXPECT_FALSE(complete(world)) << "a level without targets completes like one after its last kill";
            world.step(0.2f);
        } else {
            world.step(0.1f);
        }
        EXPECT_TRUE(complete(world));
        EXPECT_EQ(completions(world), 1);
    }
}

// dontShowLevelCamera makes play begin without a call from the test, and 1.05 s is just past the
// banner's 1 s delay. A single wave gets no banner, since there is nothing to number.
TEST(LevelWaves, StartingPlayShowsTheFirstBannerOnlyWithSeveralWaves) {
    for (const auto& sizes : {std::vector<int>{2}, std::vector<int>{1, 1}}) {
        TestWorld world;
        equipBanner(world);
        Waves waves(world, sizes, [](LevelsController& l) { l.dontShowLevelCamera = true; });
        world.step(1.05f);
        EXPECT_EQ(world.banner->patch->activeSelf(), sizes.size() > 1) << sizes.size() << " waves";
        if (sizes.size() > 1) {
            EXPECT_EQ(bannerText(world), "Wave 1");
        }
    }
}

// The two targets in the wave do not replace the edited total of 4, and a kill does not lower the
// remaining count. Kills therefore cannot complete such a level; its success comes from the clock
// running out.
TEST(LevelWaves, ARescueLevelKeepsItsEditedCount) {
    TestWorld world;
    Waves waves(world, {2}, [](LevelsController& l) {
        l.isSaveVictimLevel = true;
        l.totalTaregts = 4;
    });
    EXPECT_EQ(waves.level->totalTaregts, 4);
    waves.kill(0, 0);
    EXPECT_EQ(waves.level->remainingTargets, 4);
    world.step(5.0f);
    EXPECT_FALSE(complete(world));
}

// The level is given no containers and makes one wave itself, listing two of the three looping
// animals. The kills that complete it are runners 2 and 1, and runner 2 is not on the list: the
// number of kills decides, not the identity.
TEST(LevelWaves, ARunningLoopLevelTakesItsTargetsFromTheFirstLoopingAnimals) {
    TestWorld world;
    LevelsController* level = nullptr;
    std::vector<BuiltAnimal> runners;
    world.build([&] {
        SceneObject& loopObject = world.container("Loop");
        auto& loop = loopObject.add<ActivateWithDelay>();
        loop.activateDelay = 0.5f;
        for (int i = 0; i < 3; ++i) {
            runners.push_back(world.animal(60.0f, 10.0f * i, Anim::run, Goal::toPoint, true, &loopObject));
            // The runners start switched off and are brought in by the loop, yet the level still
            // lists two of them. The rule that inactive targets are left out does not apply to
            // this kind of level.
            runners.back().preset->setActive(false);
            loop.allAnimals.emplace_back(runners.back().preset);
        }
        level = &world.level({});
        level->isRunningLoopLevel = true;
    });
    world.frames(1);
    ASSERT_EQ(level->waveInfo.size(), 1u);
    ASSERT_EQ(level->waveInfo[0].animalsList.size(), 2u);
    EXPECT_EQ(level->waveInfo[0].animalsList[0].get(), runners[0].controller);
    EXPECT_EQ(level->waveInfo[0].animalsList[1].get(), runners[1].controller);
    EXPECT_EQ(level->totalTaregts, 2);

    world.step(2.2f); // all three have entered
    runners[2].controller->DamageAnimal(100.0f);
    runners[1].controller->DamageAnimal(100.0f);
    world.step(3.1f);
    EXPECT_TRUE(complete(world)) << "two kills of looping animals, whichever they are";
}

// Nothing here starts the countdown, so the panel's visibility is settled when the level starts.
// Either flag is enough to show it.
TEST(LevelTimer, TheTimerPanelIsHiddenUnlessTheLevelKeepsTime) {
    struct Case {
        bool timeBased;
        bool runningLoop;
        bool shown;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        TestWorld world;
        Waves waves(world, {1}, [&](LevelsController& l) {
            l.isTimeBasedLevel = c.timeBased;
            l.isRunningLoopLevel = c.runningLoop;
        });
        EXPECT_EQ(world.hud->timerObj->activeSelf(), c.shown) << c.timeBased << c.runningLoop;
    }
}

// The clock ticks once a second: the first tick, at 1 s, shows 0:59, the one at 60 s shows 0:00,
// and time is up at the tick after that. The steps add up to 0.95, 1.05, 60.05, 60.95 and 61.05 s,
// so each boundary is approached from both sides.
TEST(LevelTimer, SixtySecondsRunOutSixtyOneSecondsAfterTheStart) {
    TestWorld world;
    Waves waves(world, {2}, [](LevelsController& l) {
        l.isTimeBasedLevel = true;
        l.timeToComplete = 60;
    });
    waves.level->StartCountDown();
    EXPECT_TRUE(world.hud->timerObj->activeSelf());
    world.step(0.95f);
    EXPECT_EQ(world.hud->timeerText->text, "");
    world.step(0.1f);
    EXPECT_EQ(world.hud->timeerText->text, "0:59");
    EXPECT_EQ(waves.level->timerFormatted, "0:59");
    world.step(59.0f);
    EXPECT_EQ(world.hud->timeerText->text, "0:00");
    EXPECT_FALSE(Log::contains("Time UP"));
    world.step(0.9f);
    EXPECT_FALSE(Log::contains("Time UP"));
    world.step(0.1f);
    EXPECT_EQ(Log::count("Time UP"), 1);
    EXPECT_FALSE(waves.level->startTimer);
    EXPECT_EQ(world.hud->helpText->text, "Time Up !!!");
    EXPECT_TRUE(world.hud->helpTextObj->activeSelf());
    // Time up halts the remaining animals without killing them: the state value and the speed
    // change, but isDead stays false. Code that needs to know whether an animal was killed must
    // read isDead, not animalAnim.
    for (auto& a : waves.targets[0]) {
        EXPECT_EQ(a.controller->animalAnim, State::dead) << "the state value only";
        EXPECT_FALSE(a.controller->isDead);
        EXPECT_EQ(a.agent->speed, 0.0f);
    }
    // The failure follows time up by 2 s; the steps test it at about 1.9 s and 2.1 s.
    world.step(1.9f);
    EXPECT_FALSE(failed(world));
    world.step(0.2f);
    EXPECT_TRUE(failed(world));
    world.step(5.0f);
    EXPECT_EQ(Log::count("Time UP"), 1) << "the clock stops at time up";
    EXPECT_EQ(Log::count("Level Fail"), 1);
    EXPECT_FALSE(world.hud->helpTextObj->activeSelf()) << "the message leaves after its time";
}

// One kill leaves a single target, and then reaching zero does not end the level: with a limit of
// 2 s the text is 0:00 at 2.05 s, 0:-01 at 3.05 s and 0:-02 at 4.05 s, with startTimer still set.
TEST(LevelTimer, WithOneTargetLeftTheClockRunsOnBelowZero) {
    TestWorld world;
    Waves waves(world, {2}, [](LevelsController& l) {
        l.isTimeBasedLevel = true;
        l.timeToComplete = 2;
    });
    waves.kill(0, 0);
    waves.level->StartCountDown();
    world.step(2.05f);
    EXPECT_EQ(world.hud->timeerText->text, "0:00");
    world.step(1.0f);
    EXPECT_EQ(world.hud->timeerText->text, "0:-01");
    world.step(1.0f);
    EXPECT_EQ(world.hud->timeerText->text, "0:-02");
    EXPECT_FALSE(Log::contains("Time UP"));
    EXPECT_TRUE(waves.level->startTimer);
}

// The 10 s stepped at time scale 0 add nothing to the clock. Play time is 1.5 s before the pause
// and 2.5 s at the end, which gives one tick and then a second, 0:59 and 0:58.
TEST(LevelTimer, PausingStopsTheClock) {
    TestWorld world;
    Waves waves(world, {2}, [](LevelsController& l) {
        l.isTimeBasedLevel = true;
        l.timeToComplete = 60;
    });
    waves.level->StartCountDown();
    world.step(1.5f);
    EXPECT_EQ(world.hud->timeerText->text, "0:59");
    world.engine.setTimeScale(0.0f);
    world.step(10.0f);
    EXPECT_EQ(world.hud->timeerText->text, "0:59");
    world.engine.setTimeScale(1.0f);
    world.step(1.0f);
    EXPECT_EQ(world.hud->timeerText->text, "0:58");
}

// The same clock ends with the opposite outcome: a limit of 1 s is up at 2 s, the message appears
// at once, and completion is announced 2 s later, checked at 3.95 s and 4.15 s.
TEST(LevelTimer, TimeUpInARescueLevelIsSuccess) {
    TestWorld world;
    Waves waves(world, {1}, [](LevelsController& l) {
        l.isTimeBasedLevel = true;
        l.isSaveVictimLevel = true;
        l.totalTaregts = 3;
        l.timeToComplete = 1;
    });
    waves.level->StartCountDown();
    world.step(2.05f);
    EXPECT_EQ(world.hud->helpText->text, "Congratulations!! You Saved Victim !");
    EXPECT_FALSE(Log::contains("Time UP"));
    world.step(1.9f);
    EXPECT_FALSE(complete(world));
    world.step(0.2f);
    EXPECT_TRUE(complete(world));
    EXPECT_FALSE(world.hud->isLevelFail);
}

// With the fail flag already set, time up logs nothing and leaves the spawner enabled. In the
// other run, time up is logged and the spawner is switched off.
TEST(LevelTimer, TimeUpAfterTheLevelFailedDoesNothingAndStopsTheSpawner) {
    for (bool failedBefore : {true, false}) {
        TestWorld world;
        AiAttack* spawner = nullptr;
        Waves waves(world, {2}, [&](LevelsController& l) {
            l.isTimeBasedLevel = true;
            l.timeToComplete = 1;
            spawner = &world.container("Spawner").add<AiAttack>();
        });
        world.hud->isLevelFail = failedBefore;
        waves.level->StartCountDown();
        world.step(2.1f);
        EXPECT_EQ(Log::contains("Time UP"), !failedBefore);
        EXPECT_EQ(spawner->enabled(), failedBefore);
    }
}

// A level lost another way before its time runs out: the time-up step leaves the fail page as it is, with no
// success or time-up message over it, no complete page and no reward. A victim bitten to death dies after
// one second and a shot one at once, each with its fail page 4 s later; the player's death opens the page
// 1.5 s later.
TEST(LevelTimer, TimeRunningOutAfterTheLevelIsLostChangesNothing) {
    enum class Loss { victimBitten, victimShot, playerDied };
    struct Case {
        const char* label;
        Loss loss;
        int limit; // time is up this many seconds plus one after play starts
    };
    // The limits choose which event comes first. With 6 time is up at 7 s, after a bitten victim's
    // page; with 2 it is up at 3 s, inside the 4 s wait for the page. The player dies at 0.5 s, so
    // that page opens at 2 s, before time is up at 5 s.
    const Case cases[] = {
        {"rescue level: the victim is bitten to death, its fail page opens, then time is up",
         Loss::victimBitten, 6},
        {"rescue level: the victim is bitten to death, time is up before its fail page opens",
         Loss::victimBitten, 2},
        {"rescue level: the player shoots the victim, time is up before its fail page opens",
         Loss::victimShot, 2},
        {"time-based level: the player dies, the fail page opens, then time is up", Loss::playerDied, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const bool rescue = c.loss != Loss::playerDied;
        WorldOptions options;
        options.gameHud = true;
        TestWorld world(options);
        playercontroller::cameFromMenu = true;
        LevelSelection::levelNumber = 1;
        world.body->currentLevel = 1;
        // A reward other than zero is needed here: if one were granted by mistake, it would show
        // in the reward text and in the stored coins checked below.
        world.hud->LevelRewardvalues = {350};
        Waves waves(world, {2}, [&](LevelsController& l) {
            l.isTimeBasedLevel = true;
            l.isSaveVictimLevel = rescue;
            // A rescue level does not replace its total with the targets it gathers, so the total
            // has to be given here.
            if (rescue) l.totalTaregts = 2;
            l.timeToComplete = c.limit;
        });
        VictimRig victim;
        if (rescue) victim = makeVictim(world, {0.0f, 0.0f, 55.0f});
        if (c.loss == Loss::victimBitten) {
            // The bar is nearly empty so that the predator, placed one unit from the victim,
            // finishes it early enough for the order of events each case describes.
            victim.bar->setFillAmount(0.05f);
            standingPredator(world, 1.0f, 55.0f);
        }
        world.hud->StartGame();
        world.step(0.5f);
        if (c.loss == Loss::victimShot) victim.object->send("VictimDead"); // as the shot does
        if (c.loss == Loss::playerDied) world.body->onplayerdamage.raise(100.0f);
        // Runs to 9 s past the limit, which is 8 s after time is up. A late message, a second page
        // or a delayed completion would have appeared by then.
        world.step(static_cast<float>(c.limit) + 8.5f);

        if (rescue) {
            EXPECT_TRUE(victim.victim->isDead);
        }
        EXPECT_TRUE(world.hud->isLevelFail);
        EXPECT_FALSE(world.hud->isLevelComplete);
        EXPECT_EQ(world.hudText("HeadingText").text, "Level Fail");
        EXPECT_EQ(world.hudText("TotalRewardText").text, "0");
        EXPECT_NE(world.hud->helpText->text, "Congratulations!! You Saved Victim !");
        EXPECT_NE(world.hud->helpText->text, "Time Up !!!");
        EXPECT_FALSE(Log::contains("Time UP"));
        EXPECT_EQ(Log::count("Level Fail Page:"), 1);
        EXPECT_EQ(Log::count("Show levelcomplete page..."), 0);
        EXPECT_EQ(Log::count("Level outcome already shown"), 0) << "no other page was asked for";
        EXPECT_EQ(PreferenceStore::global().getInt(GameEnum::totalCoins, 0), 0);
        // The key must not even have been written: a lost level stores no progress.
        EXPECT_FALSE(GameEnum::currentLevel.exists());
    }
}

// Minutes and seconds both round towards zero and keep their sign, so -61 splits into -1 and -1.
// The seconds are padded to two digits after the sign, which turns -1 into "-01" and the whole
// text into "-1:-01".
TEST(LevelTimer, TheClockTextKeepsMinutesAndSignedSeconds) {
    const std::pair<int, const char*> cases[] = {{90, "1:30"}, {59, "0:59"},  {600, "10:00"},
                                                 {0, "0:00"},  {-1, "0:-01"}, {-61, "-1:-01"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(LevelsController::formatTime(seconds), text) << seconds;
}

// The test does not call StartCountDown; the level starts the clock itself, and the first tick
// turns 30 into 0:29.
TEST(LevelTimer, ALevelWithoutIntroStartsPlayAndItsClockAtOnce) {
    TestWorld world;
    Waves waves(world, {2}, [](LevelsController& l) {
        l.isTimeBasedLevel = true;
        l.timeToComplete = 30;
        l.dontShowLevelCamera = true;
    });
    world.step(1.05f);
    EXPECT_EQ(world.hud->timeerText->text, "0:29");
    EXPECT_TRUE(world.hud->targetObj->activeSelf());
}

// The release 5 s after the kill does not yet show the animals: their bodies stay hidden, and the
// HUD swaps the arrows for the joystick and a help text. EnableCurrentWaveAnimals, called directly
// here in place of the trigger, undoes the swap and allows alarms again.
TEST(TriggeredWaves, ANewWaveHidesUntilThePlayerWalksIntoTheTrigger) {
    TestWorld world;
    Waves waves(world, {1, 2}, [](LevelsController& l) {
        l.isTriggeredEnableLevel = true;
        l.waveHelpStr = "Walk to the ridge";
        l.canAlertAnimal = false;
    });
    // Moved sideways beforehand so that the reset can be seen: the release puts x back to 0 and
    // leaves the height of 1.7 as it is.
    world.camera->transform().setLocalPosition({0.8f, 1.7f, 0.0f});
    waves.kill(0, 0);
    world.step(5.1f);
    for (auto& a : waves.targets[1])
        EXPECT_FALSE(a.body->activeSelf());
    EXPECT_TRUE(world.hud->waveHelpObj->activeSelf());
    EXPECT_EQ(world.hud->waveHelpTxt->text, "Walk to the ridge");
    EXPECT_FALSE(world.hud->arrowsObj->activeSelf());
    EXPECT_TRUE(world.hud->joystick->activeSelf());
    EXPECT_EQ(world.camera->transform().localPosition(), Vec3(0.0f, 1.7f, 0.0f));

    waves.level->EnableCurrentWaveAnimals();
    for (auto& a : waves.targets[1])
        EXPECT_TRUE(a.body->activeSelf());
    EXPECT_TRUE(world.hud->arrowsObj->activeSelf());
    EXPECT_FALSE(world.hud->joystick->activeSelf());
    EXPECT_TRUE(waves.level->canAlertAnimal);
}

// Here the release alone brings the animals into view. canAlertAnimal is cleared before the call
// because the call would set it in a triggered level; that it stays false shows the call did
// nothing.
TEST(TriggeredWaves, AnOrdinaryLevelIgnoresTheTriggerCalls) {
    TestWorld world;
    Waves waves(world, {1, 1});
    waves.kill(0, 0);
    world.step(5.1f);
    EXPECT_TRUE(waves.targets[1][0].body->activeSelf());
    waves.level->canAlertAnimal = false;
    waves.level->EnableCurrentWaveAnimals();
    EXPECT_FALSE(waves.level->canAlertAnimal);
}

// The referee reads the HUD, the banner, the fire point and the main camera; a level scene must run
// without any of them.
TEST(LevelWithoutSingletons, CountsAdvancesAndKeepsTime) {
    // With the player, HUD and fire point all left out, the checks rely on the level's own
    // counters and the log.
    TestWorld world({.player = false, .hud = false, .firePoint = false});
    Waves waves(world, {1, 2}, [](LevelsController& l) {
        l.isTimeBasedLevel = true;
        l.isTriggeredEnableLevel = true;
        l.dontShowLevelCamera = true;
        l.timeToComplete = 3;
    });
    EXPECT_EQ(waves.level->totalTaregts, 3);
    waves.kill(0, 0);
    EXPECT_EQ(waves.level->currentWaveID, 1);
    world.step(5.1f);
    for (auto& a : waves.targets[1])
        EXPECT_FALSE(a.body->activeSelf());
    waves.level->EnableCurrentWaveAnimals();
    waves.level->StartCountDown();
    // A limit of 3 s is up at 4 s, with two targets still alive. The kills after that are still
    // counted down to 0.
    world.step(5.0f);
    EXPECT_EQ(Log::count("Time UP"), 1);
    waves.kill(1, 0);
    waves.kill(1, 1);
    EXPECT_EQ(waves.level->remainingTargets, 0);
    // Nothing is checked after this step; it carries the level past the 3 s completion delay,
    // which has to run through with no HUD to tell.
    world.step(4.0f);
}

// This clock runs upwards from timeToComplete: starting at 10, the first tick shows 0:11 and the
// third 0:13.
TEST(GameManagerStopwatch, CountsUpAndTheTogglesShareOneFlag) {
    TestWorld world;
    GameManager* manager = nullptr;
    SceneObject *trees = nullptr, *grass = nullptr, *rocks = nullptr;
    world.build([&] {
        manager = &world.container("GameManager").add<GameManager>();
        manager->timeToComplete = 10;
        trees = &world.container("Trees");
        grass = &world.container("Grass");
        rocks = &world.container("Rocks");
        manager->trees = trees;
        manager->grass = grass;
        manager->rocks = rocks;
    });
    // Switched off first so that the check after the frame proves the manager turned it on when it
    // started.
    RenderSettings::fog = false;
    world.frames(1);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(manager->myPlayer.get(), world.player);
    world.step(1.05f);
    EXPECT_EQ(manager->timeerText, "0:11");
    world.step(2.0f);
    EXPECT_EQ(manager->timeerText, "0:13");

    // One flag flips on each call and its new value goes to whichever object the call names. Trees
    // are switched off, the next call flips the flag back and leaves the grass on, and the third
    // switches the rocks off. The result for an object thus depends on the calls made before, not
    // on its own state.
    manager->Trees();
    manager->Grass();
    manager->Rocks();
    EXPECT_FALSE(trees->activeSelf());
    EXPECT_TRUE(grass->activeSelf());
    EXPECT_FALSE(rocks->activeSelf());
}

} // namespace
} // namespace zeph::test
