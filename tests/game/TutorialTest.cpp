// The first-time tutorial: what its start locks, the steps in order with the buttons each one unlocks,
// reports that come at the wrong step, and the weapons' reload counting as the shot.
#include "StagingWorld.h"

#include "level/Tutorial.h"
#include "platform/ui/RectTransform.h"
#include "player/GenericShooter_Assault.h"
#include "player/Virtualjoystick.h"
#include "player/genericShooter.h"
#include "scenes/PlayerRigBuilder.h"

#include <functional>
#include <map>

namespace zeph::test {
namespace {

// The order matters: the buttons map is sorted by it, so touchableButtons() answers in this order
// and the expected lists must follow it, as {crouch, jump} does.
enum Button { pause, stick, fire, scope, crouch, jump };

// A tutorial with stand-alone images for its buttons and a real joystick. Tests move it on by
// calling its advance methods or pressing the stick, then read back the step count, the shown text
// and the state of the buttons.
struct TutorialRig {
    TestWorld& world;
    SceneObject* object = nullptr;
    Tutorial* tutorial = nullptr;
    std::map<Button, Image*> buttons;
    std::vector<SceneObject*> texts;
    JoystickRig joystick;

    explicit TutorialRig(TestWorld& w) : world(w) {
        world.build([&] {
            object = &world.engine.createObject("Tutorial");
            tutorial = &object->add<Tutorial>();
            const std::pair<Button, const char*> names[] = {{pause, "Pausebtn"},   {stick, "Joystickbtn"},
                                                            {fire, "Shootbtn"},    {scope, "Zoombtn"},
                                                            {crouch, "Crouchbtn"}, {jump, "Jumpbtn"}};
            for (const auto& [b, name] : names)
                buttons[b] = &world.engine.createObject(name).add<Image>(name);
            tutorial->Pausebtn = buttons[pause];
            tutorial->Joystickbtn = buttons[stick];
            tutorial->Shootbtn = buttons[fire];
            tutorial->Zoombtn = buttons[scope];
            tutorial->Crouchbtn = buttons[crouch];
            tutorial->Jumpbtn = buttons[jump];
            // Nine texts for indices 0 to 8. They are children of the tutorial object, and
            // shownText() finds them by their index in this list.
            for (int i = 0; i < 9; ++i) {
                texts.push_back(&world.engine.createObject("TutorialText" + std::to_string(i), object));
                tutorial->Alltutorialtexts.emplace_back(texts.back());
            }
            joystick = buildJoystick(world.engine);
        });
        world.frames(1);
    }

    // The scene shows the tutorial.
    void show() {
        // The frame after activation lets the tutorial's start run, so its locks and first text
        // are in place when show() returns.
        object->setActive(true);
        world.frames(1);
    }

    // The only text shown, or -1 for none (or several).
    int shownText() const {
        int shown = -1;
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i]->activeSelf()) {
                // A second active text ends the search with -2, while -1 means that none is
                // active. The step table expects -1 for the pause after scoping in, so the two
                // must stay apart.
                if (shown >= 0) return -2;
                shown = static_cast<int>(i);
            }
        return shown;
    }
    // Touchable and visible are separate states: after the start the fire button is still drawn
    // but takes no touch, while jump and crouch are hidden as well.
    bool touchable(Button b) { return buttons[b]->raycastTarget; }
    bool visible(Button b) { return buttons[b]->object().activeSelf(); }
    std::vector<Button> touchableButtons() {
        std::vector<Button> out;
        for (auto& [b, image] : buttons)
            if (image->raycastTarget) out.push_back(b);
        return out;
    }

    // A finger on the stick, up and to the right of its centre.
    PointerEvent onStick() const {
        // Corners 0 and 2 are opposite, so 0.5 of the way between them is the centre, where the
        // stick would give no input. At 0.75 on a square 200 wide the finger is 50 right of and 50
        // above the centre.
        const auto corners = joystick.background->get<RectTransform>()->worldCorners();
        const Vec3 p = corners[0] + (corners[2] - corners[0]) * 0.75f;
        PointerEvent e;
        e.position = e.pressPosition = {p.x, p.y};
        return e;
    }
    // Drags the stick and lets go; returns the input it gave while held.
    Vec3 dragStick() {
        joystick.stick->OnDrag(onStick());
        // Copied between the drag and the release, so the result is the input while held, whatever
        // the release does to it.
        const Vec3 input = joystick.stick->inputvector;
        joystick.stick->Pointerup();
        return input;
    }
};

TEST(Tutorial, HidesItselfAtCreationAndOnceShownLocksEveryButtonAndShowsTheFirstText) {
    TestWorld world;
    TutorialRig rig(world);
    EXPECT_EQ(Tutorial::Obj, rig.tutorial);
    EXPECT_FALSE(rig.object->activeSelf());
    EXPECT_TRUE(rig.touchable(fire)) << "nothing is locked before the scene shows it";

    rig.show();
    EXPECT_TRUE(rig.touchableButtons().empty());
    EXPECT_FALSE(rig.visible(jump));
    EXPECT_FALSE(rig.visible(crouch));
    EXPECT_TRUE(rig.visible(fire));
    EXPECT_EQ(rig.shownText(), 0);
    EXPECT_EQ(rig.tutorial->count, 0);
}

TEST(Tutorial, WalksThroughTheStepsInOrderWithTheStickLockedFromTheFireStepToTheLast) {
    TestWorld world;
    TutorialRig rig(world);
    rig.show();
    Tutorial& t = *rig.tutorial;

    // Step 0 is the look camera's: a look drag takes the tutorial to step 1.
    t.count = 1;
    t.Enabletexts(1);
    // This press does two things: it moves the stick and starts the 3 s wait for the fire step.
    rig.joystick.stick->OnPointerDown(rig.onStick());
    EXPECT_GT(glm::length(rig.joystick.stick->inputvector), 0.5f) << "the stick walks until the fire step";
    rig.joystick.stick->Pointerup();
    // 2.9 s and then 0.2 s more bracket the 3 s delay: still step 1 before it, step 2 just after.
    world.step(2.9f);
    EXPECT_EQ(t.count, 1);
    EXPECT_FALSE(rig.touchable(fire));
    world.step(0.2f);
    EXPECT_EQ(t.count, 2) << "3 s after the press on the stick";
    EXPECT_EQ(rig.shownText(), 2);
    EXPECT_EQ(rig.touchableButtons(), std::vector<Button>{fire});
    EXPECT_TRUE(t.Disablejoystick);

    // One row per player action: what is reported, then the state expected after it. A text of -1
    // means none is shown, and touchable lists the buttons in enum order.
    struct Step {
        const char* player;
        std::function<void()> report;
        int count;
        int text;
        std::vector<Button> touchable;
        bool jumpShown;
        bool crouchShown;
    };
    // The rows build on each other and cannot be reordered: each report is accepted just at the
    // step the row before it left. Count and text index part ways from step 5 on, where steps 5, 6
    // and 7 show texts 7, 5 and 6. Scoping in moves the count to 4 at once, but its text and the
    // scope button come 2 s later.
    const Step steps[] = {
        {"fires", [&] { t.advanceOnShot(); }, 3, 3, {scope}, false, false},
        {"scopes in", [&] { t.advanceOnScope(true); }, 4, -1, {}, false, false},
        {"waits 2 s", [&] { world.step(2.05f); }, 4, 4, {scope}, false, false},
        {"scopes out", [&] { t.advanceOnScope(false); }, 5, 7, {jump}, true, false},
        {"jumps", [&] { t.advanceOnJump(); }, 6, 5, {crouch, jump}, true, true},
        {"crouches", [&] { t.advanceOnCrouch(true); }, 7, 6, {crouch, jump}, true, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.player);
        s.report();
        EXPECT_EQ(t.count, s.count);
        EXPECT_EQ(rig.shownText(), s.text);
        EXPECT_EQ(rig.touchableButtons(), s.touchable);
        EXPECT_EQ(rig.visible(jump), s.jumpShown);
        EXPECT_EQ(rig.visible(crouch), s.crouchShown);
        EXPECT_TRUE(t.Disablejoystick);
        EXPECT_EQ(rig.dragStick(), Vec3(0.0f)) << "the locked stick stays at rest";
    }

    t.advanceOnCrouch(false); // stands up: the last step
    EXPECT_EQ(t.count, 8);
    EXPECT_EQ(rig.shownText(), 8);
    EXPECT_EQ(rig.touchableButtons().size(), 6u) << "every control works";
    EXPECT_TRUE(rig.visible(jump));
    EXPECT_TRUE(rig.visible(crouch));
    EXPECT_FALSE(t.Disablejoystick);
    EXPECT_GT(glm::length(rig.dragStick()), 0.5f);
}

TEST(Tutorial, AReportAtAnyOtherStepChangesNothing) {
    struct Case {
        const char* report;
        std::function<void(Tutorial&)> call;
        int waitsAt; // the step that would take it
    };
    // waitsAt is the count at which the report would be taken, so the loop skips that step and
    // tries the other eight.
    const Case cases[] = {
        {"shot", [](Tutorial& t) { t.advanceOnShot(); }, 2},
        {"scope on", [](Tutorial& t) { t.advanceOnScope(true); }, 3},
        {"scope off", [](Tutorial& t) { t.advanceOnScope(false); }, 4},
        {"jump", [](Tutorial& t) { t.advanceOnJump(); }, 5},
        {"crouch", [](Tutorial& t) { t.advanceOnCrouch(true); }, 6},
        {"stand up", [](Tutorial& t) { t.advanceOnCrouch(false); }, 7},
    };
    TestWorld world;
    TutorialRig rig(world);
    rig.show();
    // One world serves all 6 * 8 = 48 combinations. That works because a rejected report may
    // change nothing, so the buttons stay locked as show() left them and just the count and text
    // need setting again.
    for (const auto& c : cases) {
        for (int step = 0; step <= 8; ++step) {
            if (step == c.waitsAt) continue;
            SCOPED_TRACE(std::string(c.report) + " at step " + std::to_string(step));
            rig.tutorial->count = step;
            // Text 1 serves as a marker: none of the accepted reports shows it (they lead to texts
            // 3, 4, 7, 5, 6 and 8), so a report wrongly taken would replace it.
            rig.tutorial->Enabletexts(1);
            c.call(*rig.tutorial);
            world.step(2.1f); // past any follow-up a step schedules
            EXPECT_EQ(rig.tutorial->count, step);
            EXPECT_EQ(rig.shownText(), 1);
            EXPECT_TRUE(rig.touchableButtons().empty());
            EXPECT_FALSE(rig.visible(jump));
            EXPECT_FALSE(rig.visible(crouch));
        }
    }
}

TEST(Tutorial, ALatePressOnTheStickDoesNotTakeAPlayerWhoHasFiredBackToTheFireStep) {
    TestWorld world;
    TutorialRig rig(world);
    rig.show();
    Tutorial& t = *rig.tutorial;
    t.count = 1;
    // The first press comes due at 3 s, the second, made at 2 s, at 5 s. At 3.1 s the tutorial is
    // at step 2 and the shot takes it to 3. The run to 5.6 s then passes the second call, which
    // must leave step 3 alone.
    rig.joystick.stick->OnPointerDown(rig.onStick());
    world.step(2.0f);
    rig.joystick.stick->OnPointerDown(rig.onStick()); // a second press, still at step 1
    world.step(1.1f);
    ASSERT_EQ(t.count, 2);
    t.advanceOnShot();
    world.step(2.5f); // the second press's call comes due
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(rig.shownText(), 3);
    EXPECT_FALSE(rig.touchable(fire));
}

TEST(Tutorial, EitherWeaponsReloadCountsAsTheShot) {
    for (bool assault : {false, true}) {
        SCOPED_TRACE(assault ? "assault" : "sniper");
        TestWorld world;
        TutorialRig rig(world);
        genericShooter* gun = nullptr;
        world.build([&] {
            SceneObject& o = world.engine.createObject("Gun");
            // Both kinds are held through a genericShooter pointer, so the checks below are the
            // same for each weapon.
            gun = assault ? &o.add<GenericShooter_Assault>() : &o.add<genericShooter>();
            gun->ammo = 40;
        });
        rig.show();
        // One step too early on purpose: the reload that follows must leave the count at 1.
        rig.tutorial->count = 1;
        gun->reload();
        EXPECT_EQ(rig.tutorial->count, 1) << "a reload before the fire step is no shot";
        // Calls the fire step directly instead of pressing the stick and waiting 3 s. The count
        // goes from 1 to 2, so the next reload is taken as the shot and leads to 3.
        rig.tutorial->Enableshootnow();
        world.step(2.0f);
        gun->reload();
        EXPECT_EQ(rig.tutorial->count, 3);
        EXPECT_EQ(rig.shownText(), 3);
        EXPECT_EQ(rig.touchableButtons(), std::vector<Button>{scope});
    }
}

TEST(Tutorial, TheCrouchButtonCanBeShownOnItsOwn) {
    TestWorld world;
    TutorialRig rig(world);
    rig.show();
    // After show() the crouch button is both hidden and locked, so this one call has to undo both,
    // without unlocking another button or moving the step.
    rig.tutorial->EnableCrouchbutton();
    EXPECT_TRUE(rig.visible(crouch));
    EXPECT_EQ(rig.touchableButtons(), std::vector<Button>{crouch});
    EXPECT_EQ(rig.tutorial->count, 0);
}

} // namespace
} // namespace zeph::test
