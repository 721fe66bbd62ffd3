// How the level HUD is laid out and what it shows when: nothing sits on the aim, the scope hides all but
// what aiming needs, the pages hide the HUD and clear the wave ribbon, the fail page says why, a rescue
// level counts its predators, the level's task fits its boxes, the scope magnifies by its gun's figure.
#include "ShippedCatalog.h"
#include "TestWorld.h"

#include "level/AiAttack.h"
#include "level/AlertStrip.h"
#include "level/LevelsController.h"
#include "level/VictimBehaviour.h"
#include "platform/gles/FontAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/ScopeZoom.h"
#include "player/ZoomScript.h"
#include "player/genericShooter.h"
#include "scenes/LevelData.h"
#include "scenes/SceneCatalog.h"
#include "state/GameEnum.h"

#include <algorithm>
#include <functional>
#include <set>

namespace zeph::test {
namespace {

// A shipped level scene loaded as the menu loads it, for a player who has seen the tutorial.
struct ShippedLevel {
    // As a member it is built before the constructor's body runs, so the statics below are set
    // under a running engine and before the scene loads.
    Engine engine;

    explicit ShippedLevel(int level, int gunSlot = 0) {
        Log::setEcho(false);
        Log::clear();
        Random::seed(5u);
        // Static, so it may still hold entries from an earlier engine.
        MiniMapController::mapObjects.clear();
        GameEnum::currentLevel = 8;
        // These three are the menu's choices; they have to be in place before loadScene, because
        // the scene is built from them.
        playercontroller::cameFromMenu = true;
        LevelSelection::levelNumber = level;
        UpgradeGuns::gunIndex = gunSlot;
        const GameCatalog& catalog = shippedCatalog();
        engine.setBuildList(sceneBuildList(catalog, SceneSettings{}));
        // The level names its theme and the theme names the scene, so several levels can share one
        // scene.
        engine.loadScene(catalog.theme(catalog.level(level)->theme)->scene);
        // A few frames for the scene's components to start before a test looks for elements.
        engine.runFrames(3);
    }
    ~ShippedLevel() {
        // Statics outlive the engine. Putting them back here also covers a test that leaves early
        // on a failed ASSERT.
        playercontroller::cameFromMenu = false;
        LevelSelection::levelNumber = 0;
        UpgradeGuns::gunIndex = 0;
        UIcontrol::Enableshoot = false;
    }

    void step(float seconds) { engine.runFor(seconds, 1.0f / 60.0f); }
    // An interface element by its name, shown or not.
    SceneObject& element(const std::string& name) {
        // The true asks for inactive canvases too, so a page can be found before it opens. With
        // two elements of one name, the first found wins.
        for (Canvas* canvas : engine.findAll<Canvas>(true)) {
            SceneObject& root = canvas->object();
            if (root.name == name) return root;
            if (SceneObject* o = root.findDescendant(name)) return *o;
        }
        // Throws so that the test ends with the missing name, and callers can use the reference
        // without a check.
        throw std::runtime_error("no " + name);
    }
    void press(const std::string& name) {
        Button* b = element(name).get<Button>();
        // ASSERT leaves only this helper; the calling test goes on after the failure is recorded.
        ASSERT_NE(b, nullptr) << name;
        b->press();
    }
    void start() {
        // Goes through the real button, so the start runs the same way as for a player; the short
        // step lets it take effect.
        press("StartButton");
        step(0.2f);
    }
};

// A rectangle by its two corners, in the units of the 1280 x 720 screen, with y growing upward.
struct Box {
    float x0, y0, x1, y1;
    // Strict, so boxes that only touch do not overlap.
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Picks out full-screen layers, which lie over the aim by design and are left out of that
    // check.
    bool coversScreen() const { return x0 <= 0.0f && y0 <= 0.0f && x1 >= 1280.0f && y1 >= 720.0f; }
};

Box boxOf(const SceneObject& o) {
    const RectTransform* rt = o.get<RectTransform>();
    // An element without a rectangle gets an empty box at the origin, which overlaps nothing that
    // lies on the screen.
    if (!rt) return {0, 0, 0, 0};
    const auto c = rt->worldCorners();
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    // Takes the extremes over all corners, so a turned or mirrored element still gets the upright
    // box around it.
    for (const Vec3& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Tells whether a graphic puts anything on screen. An active element can still show nothing: faded
// out, a filled image at zero, or a text with no letters.
bool drawn(const Graphic& g) {
    // The effective alpha is what hides elements that stay active, such as the zoom slider outside
    // the scope.
    if (!g.enabled() || !g.object().activeInHierarchy() || g.effectiveAlpha() <= 0.0f) return false;
    if (const auto* image = dynamic_cast<const Image*>(&g))
        return image->type != Image::Type::filled || image->fillAmount() > 0.0f;
    if (const auto* text = dynamic_cast<const Text*>(&g)) return !text->text.empty();
    return true;
}

// The nearest of `names` that `o` is or lies under; empty when none.
std::string under(const SceneObject& o, const std::set<std::string>& names) {
    // Starts with the object itself and climbs, so the nearest match wins when names are nested.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (names.count(p->name)) return p->name;
    return {};
}

std::vector<Graphic*> drawnGraphics(Engine& engine) {
    std::vector<Graphic*> out;
    for (Graphic* g : engine.findAll<Graphic>())
        if (drawn(*g)) out.push_back(g);
    return out;
}

// Feeds the parameters below, so it runs while the tests are being registered, before any test
// body.
std::vector<int> shippedLevels() {
    std::vector<int> out;
    for (const auto& [n, level] : shippedCatalog().levels)
        out.push_back(n);
    return out;
}

class EachLevelHud : public ::testing::TestWithParam<int> {};

TEST_P(EachLevelHud, NothingButTheCrosshairSitsOnTheAimWithEveryAlertShown) {
    ShippedLevel level(GetParam());
    level.start();
    int alerts = 0;
    // Turns on every alert icon at once, the most crowded state the row can reach with the animals
    // now in the scene.
    for (AnimalController* a : level.engine.findAll<AnimalController>())
        if (a->alertImg) {
            a->alertImg->setActive(true);
            ++alerts;
        }
    level.step(2.0f);         // the first wave's ribbon is up by now
    bool startsEmpty = false; // a running loop or a rescue: its animals come later
    for (LevelsController* c : level.engine.findAll<LevelsController>())
        if (c->object().activeInHierarchy()) startsEmpty = c->isRunningLoopLevel || c->isSaveVictimLevel;
    // Makes sure the check below had icons to look at; without this a level with none would pass
    // unnoticed.
    EXPECT_TRUE(alerts > 0 || startsEmpty) << "only the running and rescue levels start empty";
    const Box aim = boxOf(level.element("Crosshair"));
    // A crosshair with no real size would overlap nothing, and the loop would prove nothing.
    ASSERT_GT(aim.x1 - aim.x0, 30.0f);
    for (Graphic* g : drawnGraphics(level.engine)) {
        const Box b = boxOf(g->object());
        if (b.coversScreen() || !b.overlaps(aim) || &g->object() == &level.element("Crosshair")) continue;
        // Adds a failure and goes on, so one run names every element that is in the way.
        ADD_FAILURE() << g->object().name << " covers the aim: " << b.x0 << "," << b.y0 << " .. " << b.x1
                      << "," << b.y1;
    }
    // The alert icons stand in their row, under the targets panel.
    const Box row = boxOf(level.element("AlertArea"));
    const Box targets = boxOf(level.element("TargetPanel"));
    // With y growing upward, the row's top edge must not pass the panel's lower edge; half a unit
    // allows for rounding.
    EXPECT_LE(row.y1, targets.y0 + 0.5f);
    for (AnimalController* a : level.engine.findAll<AnimalController>())
        if (SceneObject* icon = a->alertImg.get()) {
            // Only the horizontal range is checked: an icon may slide along the row toward its
            // animal but must not leave it at either end.
            const Box b = boxOf(*icon);
            EXPECT_GE(b.x0, row.x0 - 0.5f) << a->object().name;
            EXPECT_LE(b.x1, row.x1 + 0.5f) << a->object().name;
        }
}

TEST_P(EachLevelHud, TheLevelsTaskFitsItsBoxesBeforeAndDuringPlay) {
    // Measures with a real font file, so the line breaks come from true letter widths.
    FontAtlas font;
    ASSERT_TRUE(font.load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")); // fonts-dejavu-core
    ShippedLevel level(GetParam());
    const std::string task = shippedCatalog().level(GetParam())->levelDescription;
    ASSERT_FALSE(task.empty());
    for (const char* name : {"LevelDescriptionText", "IngameDescriptionText"}) {
        // Both boxes are checked with the catalogue's text, so neither page needs to be open.
        SCOPED_TRACE(name);
        const Text& t = *level.element(name).get<Text>();
        const Rect box = t.rectTransform()->rect();
        const auto size = static_cast<float>(t.fontSize);
        const auto lines = font.breakLines(task, size, box.width);
        // The first n - 1 lines each take a full line height and the last only its own band. With
        // a line height of 20 and a band of 18, three lines need 2 x 20 + 18 = 58. size() is
        // unsigned, so this relies on at least one line, hence the check above that the task is
        // not empty.
        EXPECT_LE(static_cast<float>(lines.size() - 1) * font.lineHeight(size) + font.lineBand(size),
                  box.height)
            << lines.size() << " lines of " << size << " in " << box.width << " x " << box.height;
    }
}

// The level number makes each test name unique, which gtest requires.
INSTANTIATE_TEST_SUITE_P(Shipped, EachLevelHud, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

TEST(ScopeHud, InsideTheScopeOnlyTheAmmunitionTheRangeAndTheControlsShow) {
    ShippedLevel level(2);
    level.start();
    // Everything that has to vanish in the scope, including parts that this level may not show at
    // all.
    const std::set<std::string> hidden = {"TargetPanel", "CoinsPanel", "MiniMap",    "HealthTrack",
                                          "LevelNumber", "AlertArea",  "TimerPanel", "InfraredControl"};
    // Notes which of them were really on screen; the way out of the scope is measured against this
    // set.
    std::set<std::string> seenInPlay;
    for (Graphic* g : drawnGraphics(level.engine))
        if (auto name = under(g->object(), hidden); !name.empty()) seenInPlay.insert(name);
    // Only these five are demanded. The alert row, the timer and the infrared control depend on
    // the level and the moment.
    for (const char* name : {"TargetPanel", "CoinsPanel", "MiniMap", "HealthTrack", "LevelNumber"})
        EXPECT_TRUE(seenInPlay.count(name)) << name << " is not shown in play";
    // The slider is judged by its alpha, not by whether its object is active.
    EXPECT_FALSE(level.element("ZoomSlider").get<Graphic>()->effectiveAlpha() > 0.0f)
        << "the slider is the scope's";

    level.press("Zoombtn");
    level.step(0.3f);
    ASSERT_TRUE(level.element("Sniperscope").get<Image>()->enabled()) << "the scope overlay is on";
    // A list of what may show, not of what may not: a new HUD element fails here until someone
    // decides that it belongs in the scope.
    const std::set<std::string> allowed = {
        "Sniperscope", "AnimalDetails", "AmmoPanel",  "ZoomSlider",   "Shootbtn",    "Zoombtn",
        "Jumpbtn",     "Crouchbtn",     "Arrows",     "Joystick",     "PauseButton", "HelpText",
        "HelpText2",   "HeadshotBadge", "WaveBanner", "ToastManager", "Tutorial"};
    for (Graphic* g : drawnGraphics(level.engine))
        EXPECT_FALSE(under(g->object(), allowed).empty()) << g->object().name << " shows inside the scope";
    EXPECT_GT(level.element("ZoomSlider").get<Graphic>()->effectiveAlpha(), 0.0f);
    EXPECT_FALSE(level.element("AmmoText").get<Text>()->text.empty());

    level.press("Zoombtn");
    level.step(0.3f);
    // Each element that is back is struck off, so an empty set means that all of them returned.
    for (Graphic* g : drawnGraphics(level.engine))
        if (auto name = under(g->object(), hidden); !name.empty()) seenInPlay.erase(name);
    // The message is built only when the check fails, so begin() is never read from an empty set.
    EXPECT_TRUE(seenInPlay.empty()) << *seenInPlay.begin() << " did not come back out of the scope";
}

TEST(ScopeHud, ThePausePageHidesTheHudAndClearsTheWaveRibbon) {
    ShippedLevel level(1); // three waves: the ribbon comes a second after start
    level.start();
    // With the 0.2 seconds of start() this makes 1.4, past the second after which the ribbon
    // comes.
    level.step(1.2f);
    ASSERT_TRUE(drawn(*level.element("Patch").get<Image>())) << "the first wave's ribbon shows";
    level.press("PauseButton");
    level.step(0.1f);
    const Box panel = boxOf(level.element("PausePanel"));
    for (Graphic* g : drawnGraphics(level.engine)) {
        // The pause menu's own parts are passed over; all else that is drawn must keep clear of
        // the panel, the ribbon included.
        if (!under(g->object(), {"PauseMenu"}).empty()) continue;
        EXPECT_FALSE(boxOf(g->object()).overlaps(panel)) << g->object().name << " shows under the pause page";
    }
    // The pause page's own title and buttons do not overlap one another.
    const Box title = boxOf(level.element("PauseTitle")), resume = boxOf(level.element("ResumeButton")),
              home = boxOf(level.element("HomeButton"));
    EXPECT_FALSE(title.overlaps(resume));
    EXPECT_FALSE(resume.overlaps(home));
    level.press("ResumeButton");
    level.step(0.1f);
    EXPECT_TRUE(drawn(*level.element("TargetText").get<Text>())) << "the HUD is back after the pause";
}

TEST(ScopeHud, TheOutcomePageHidesTheHudBehindItsPanel) {
    ShippedLevel level(2);
    level.start();
    level.step(1.0f);
    UIcontrol::Obj->ShowLevelFail();
    // The page opens with a delay; the flag checked next confirms that it has come before the HUD
    // is judged.
    level.step(1.6f);
    ASSERT_TRUE(UIcontrol::Obj->isLevelFail);
    // Any graphic outside these two roots counts as a leftover of the HUD.
    for (Graphic* g : drawnGraphics(level.engine))
        EXPECT_FALSE(under(g->object(), {"LevelCompletePage", "ToastManager"}).empty())
            << g->object().name << " shows with the outcome page";
}

TEST(TimerBox, ShowsOnlyOnceTheCountdownHasATime) {
    struct Case {
        int level;
        bool counts;
    };
    for (const Case c : {Case{2, false}, Case{1, false}, Case{4, true}}) {
        SCOPED_TRACE(c.level);
        ShippedLevel level(c.level);
        // Checks the table against the catalogue, so a level that changes its kind is reported as
        // such and not as a fault of the timer box.
        ASSERT_EQ(shippedCatalog().level(c.level)->isTimeBasedLevel, c.counts);
        level.start();
        level.step(1.5f);
        // Box and text are checked separately: an empty box on screen is as wrong as a time in a
        // hidden one.
        EXPECT_EQ(level.element("TimerBox").activeInHierarchy(), c.counts);
        EXPECT_EQ(level.element("TimerText").get<Text>()->text.empty(), !c.counts);
    }
}

// ---- the fail page's reason ----

WorldOptions gameHud() {
    WorldOptions o;
    o.gameHud = true;
    return o;
}

// One way to lose: how to bring it about in a running level, how long to wait, and the sentence
// the page must show.
struct FailCase {
    const char* cause;
    std::function<void(TestWorld&, LevelsController&)> make; // brings the fail about
    float pageAfter;                                         // seconds until the page has opened
    const char* reason;
};

class FailReason : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailReason, TheFailPageSaysWhy) {
    const FailCase& c = GetParam();
    // The level is set up as one chosen in the menu, before the world is made.
    playercontroller::cameFromMenu = true;
    LevelSelection::levelNumber = 1;
    TestWorld world(gameHud());
    LevelsController* level = nullptr;
    world.build([&] {
        // Two living targets give the level something left to hunt while the fail is brought
        // about.
        SceneObject& wave = world.container("Wave1");
        world.animal(0.0f, 45.0f, Anim::idle, Goal::none, true, &wave);
        world.animal(10.0f, 45.0f, Anim::idle, Goal::none, true, &wave);
        level = &world.level({&wave});
    });
    world.frames(1);
    // The cause comes only after the game has started and run for a moment, so the fail meets a
    // level in play.
    world.hud->StartGame();
    world.step(1.1f);
    c.make(world, *level);
    world.step(c.pageAfter);
    ASSERT_TRUE(world.hud->isLevelFail);
    EXPECT_EQ(world.hudText("HeadingText").text, "Level Fail");
    EXPECT_EQ(world.hudText("FailReasonText").text, c.reason);
    EXPECT_TRUE(world.hudElement("FailReasonText").activeInHierarchy());
    playercontroller::cameFromMenu = false;
    LevelSelection::levelNumber = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailReason,
    ::testing::Values(FailCase{"timeUp",
                               [](TestWorld&, LevelsController& l) {
                                   // The limits are set before the countdown starts, so that it
                                   // runs with them.
                                   l.isTimeBasedLevel = true;
                                   l.timeToComplete = 1;
                                   l.StartCountDown();
                               },
                               6.0f, "Time is up"},
                      FailCase{"escape",
                               [](TestWorld& w, LevelsController&) {
                                   w.body->isAnimalEscaped = true;
                                   // The page is asked for after 2.1 seconds; with the 1.6 seconds
                                   // that the other fail tests allow for opening, that gives the
                                   // 3.7 below.
                                   w.hud->callLater("ShowLevelFail", 2.1f);
                               },
                               3.7f, "An animal escaped"},
                      FailCase{"hunterDied",
                               [](TestWorld& w, LevelsController&) { w.body->DamagePlayer(150.0f); }, 1.6f,
                               "The hunter died"},
                      FailCase{"victimDied",
                               [](TestWorld& w, LevelsController&) {
                                   // The victim is made first, inside build, because the next line
                                   // reaches it through the static instance.
                                   w.build([&] { w.engine.createObject("Victim").add<VictimBehaviour>(); });
                                   VictimBehaviour::_instance->VictimDead();
                               },
                               4.1f, "The victim died"}),
    [](const auto& info) { return std::string(info.param.cause); });

TEST(FailReason, TheCompletePageGivesNone) {
    TestWorld world(gameHud());
    world.build([&] {
        SceneObject& wave = world.container("Wave1");
        world.level({&wave});
    });
    world.frames(1);
    world.hud->ShowLevelComplete();
    world.step(2.6f);
    ASSERT_TRUE(world.hud->isLevelComplete);
    // The reason belongs to a fail alone; a completed level must hide the line.
    EXPECT_FALSE(world.hudElement("FailReasonText").activeInHierarchy());
    // The two rows take each other's place: a level without a rescue shows kills and not
    // predators.
    EXPECT_TRUE(world.hudElement("KillsRow").activeInHierarchy());
    EXPECT_FALSE(world.hudElement("PredatorsRow").activeInHierarchy());
}

// ---- the rescue level's count ----

TEST(RescuePage, ShowsThePredatorsShotInPlaceOfTheKills) {
    ShippedLevel level(6);
    level.start();
    int shot = 0;
    // Three rounds of 12.5 seconds give the spawner time to bring on further predators after one
    // is shot.
    for (int round = 0; round < 3; ++round) {
        level.step(12.5f);
        for (AiAttack* spawner : level.engine.findAll<AiAttack>())
            if (AnimalController* wolf = spawner->instantiatedAi.get(); wolf && !wolf->isDead) {
                // Far more than a predator can take. Dead ones are passed over above, so each adds
                // one to the count.
                wolf->DamageAnimal(1000.0f);
                ++shot;
            }
    }
    // At least two, so that a counter stuck at zero or one cannot agree by chance.
    ASSERT_GE(shot, 2);
    // The game's counter against the test's own; it is read before the page opens, so a wrong page
    // and a wrong count can be told apart.
    EXPECT_EQ(UIcontrol::predatorsShot(), shot);
    UIcontrol::Obj->ShowLevelComplete();
    level.step(2.6f);
    ASSERT_TRUE(UIcontrol::Obj->isLevelComplete);
    EXPECT_TRUE(level.element("PredatorsRow").activeInHierarchy());
    EXPECT_FALSE(level.element("KillsRow").activeInHierarchy());
    EXPECT_EQ(level.element("PredatorsText").get<Text>()->text, std::to_string(shot));
}

TEST(RescuePage, TheVictimsPanelLeavesThePlayersHealthInSight) {
    ShippedLevel level(6);
    level.start();
    // Both must be on screen, since boxes that keep apart mean little when one of them is hidden.
    ASSERT_TRUE(level.element("VictimPanel").activeInHierarchy());
    ASSERT_TRUE(level.element("HealthTrack").activeInHierarchy());
    EXPECT_FALSE(boxOf(level.element("VictimPanel")).overlaps(boxOf(level.element("HealthTrack"))));
    EXPECT_FALSE(boxOf(level.element("VictimPanel")).overlaps(boxOf(level.element("AlertArea"))));
}

// ---- the scope's magnification ----

TEST(ScopeZoom, FieldOfViewAndMagnificationAreInverses) {
    struct Case {
        float normal, magnification, fov;
    };
    // The view narrows by the tangent of its half angle, not by the angle: tan(32.5°) / 4 is about
    // 0.159, whose angle is 9.05°, doubled 18.10°. Simply dividing 65 by 4 would give 16.25.
    for (const Case c : {Case{65.0f, 4.0f, 18.10f}, Case{65.0f, 1.0f, 65.0f}, Case{60.0f, 8.0f, 8.26f},
                         Case{65.0f, 0.5f, 65.0f}}) {
        SCOPED_TRACE(c.magnification);
        EXPECT_NEAR(ScopeZoom::fieldOfViewFor(c.normal, c.magnification), c.fov, 0.05f);
        // A magnification below 1 is held at 1, so the case of 0.5 keeps the normal 65 degrees and
        // comes back as 1, not 0.5.
        EXPECT_NEAR(ScopeZoom::magnificationOf(c.normal, c.fov), std::max(1.0f, c.magnification), 0.01f);
    }
}

TEST(ScopeZoom, TheScopeMagnifiesByTheGunsFigureAndTheSliderDoublesIt) {
    ShippedLevel level(2);
    level.start();
    genericShooter* gun = ScopeZoom::activeGun();
    ASSERT_NE(gun, nullptr);
    // Entry 0 matches the gun slot that ShippedLevel takes by default.
    const float figure = shippedCatalog().guns.at(0).zoom;
    ASSERT_GE(figure, 4.0f);
    // First the gun's own two angles, then further down what the camera really shows once the
    // scope is up.
    EXPECT_NEAR(ScopeZoom::magnificationOf(gun->normalFOV, gun->aimFOV), figure, 0.01f);

    level.press("Zoombtn");
    // Gives the view time to reach the scope's angle before it is measured.
    level.step(1.5f);
    Camera* view = Camera::main();
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(ScopeZoom::magnificationOf(gun->normalFOV, view->fieldOfView), figure, 0.1f);

    ZoomScript& slider = *level.element("ZoomSlider").get<ZoomScript>();
    slider.ZoomValue = static_cast<int>(2.0f * 10.0f * slider.Height_Max); // the top of the track
    level.step(1.5f);
    // The same camera is measured again, so this shows that the slider reaches the view and not
    // just its own value.
    EXPECT_NEAR(ScopeZoom::magnificationOf(gun->normalFOV, view->fieldOfView), 2.0f * figure, 0.2f);
    level.press("Zoombtn");
    level.step(1.5f);
    EXPECT_NEAR(view->fieldOfView, gun->normalFOV, 0.5f) << "out of the scope the view is the hip's again";
}

// ---- the ammunition counter ----

class AmmoCounterOfGun : public ::testing::TestWithParam<int> {};

// The counter reads the gun in hand, whichever the hunter took: a full magazine over the reserve at the start
// (every rifle starts with 20 and 200), and what is left once the magazine has been fired empty and reloaded.
TEST_P(AmmoCounterOfGun, ShowsTheGunInHandAndFollowsItsReload) {
    const int slot = GetParam();
    ShippedLevel level(2, slot);
    level.start();
    const genericShooter* gun = ScopeZoom::activeGun();
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(playercontroller::Obj, nullptr);
    // Ties the active gun to the chosen slot; otherwise the counter could be right for the wrong
    // gun.
    ASSERT_EQ(gun, playercontroller::Obj->Allguns.at(static_cast<std::size_t>(slot))->get<genericShooter>())
        << "the gun of the chosen slot is in hand";
    const Text& counter = *level.element("AmmoText").get<Text>();
    EXPECT_EQ(counter.text, "20 / 200");

    // Sets the flag the fire button sets, and holds it, so one loop serves both the bolt-action
    // and the automatic rifle.
    UIcontrol::Enableshoot = true;
    // Stops at the first frame of the reload. The limit of 1200 frames, 20 seconds of play, keeps
    // a gun that never empties from hanging the test.
    for (int frame = 0; frame < 1200 && !gun->isreloading; ++frame)
        level.step(1.0f / 60.0f);
    // Let go before the reload ends; a held trigger would fire from the new magazine and the
    // counter would fall below 20.
    UIcontrol::Enableshoot = false;
    ASSERT_TRUE(gun->isreloading) << "the magazine was never fired empty";
    level.step(3.0f);
    EXPECT_FALSE(gun->isreloading);
    // The empty magazine takes its 20 rounds from the reserve: 200 - 20 = 180.
    EXPECT_EQ(counter.text, "20 / 180");
}

// A bolt-action rifle and an assault rifle.
INSTANTIATE_TEST_SUITE_P(Shipped, AmmoCounterOfGun, ::testing::Values(0, 3),
                         [](const auto& info) { return "slot" + std::to_string(info.param); });

// ---- the alert row ----

TEST(AlertStrip, AnAlertStandsAcrossTheRowTowardItsAnimal) {
    Engine engine;
    SceneObject& eye = engine.createObject("Eye");
    Camera& camera = eye.add<Camera>();
    // A world position and the range its place in the row must fall in, where 0 is the left end
    // and 1 the right. Equal bounds ask for exactly that end.
    struct Case {
        Vec3 at;
        float low, high;
    };
    // The camera looks along +z with +x to its right.
    for (const Case c :
         {Case{{0, 0, 30}, 0.45f, 0.55f}, Case{{-10, 0, 30}, 0.0f, 0.45f}, Case{{10, 0, 30}, 0.55f, 1.0f},
          Case{{-200, 0, 10}, 0.0f, 0.0f}, Case{{200, 0, 10}, 1.0f, 1.0f}, Case{{-5, 0, -30}, 0.0f, 0.0f},
          Case{{5, 0, -30}, 1.0f, 1.0f}}) {
        SCOPED_TRACE(testing::PrintToString(std::vector<float>{c.at.x, c.at.z}));
        // Animals far off to the side are held at the row's ends. Behind the camera the side still
        // decides: 5 to the left and 30 behind gives 0, not a place near the middle.
        const float t = AlertStrip::across(camera, c.at);
        EXPECT_GE(t, c.low);
        EXPECT_LE(t, c.high);
    }
}

} // namespace
} // namespace zeph::test
