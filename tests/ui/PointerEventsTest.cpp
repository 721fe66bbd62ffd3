/*
 * Plays scripted fingers and a mouse into the event system and checks which handlers hear of them,
 * and in what order. A test lays elements out on one HUD canvas, queues input on the script, then
 * steps frames, and the scripted steps are consumed frame by frame. Assertions placed between two
 * frame calls therefore see the state in the middle of a gesture. Results come back as names of
 * clicked buttons, as text records kept by a probe component, or as counters and flags set by
 * trigger listeners. The frames stepped have to cover the steps queued, or the end of a gesture is
 * not played.
 */
#include "UiWorld.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerTrigger.h"
#include "platform/ui/PointerUpHandler.h"

#include <sstream>
#include <stdexcept>
#include <vector>

using namespace zeph;
using namespace zeph::testing;

namespace {

// Records every pointer event it is sent, as "down 0 (10,20)".
class PointerProbe : public BehaviourOf<PointerProbe>,
                     public PointerDownHandler,
                     public DragHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
public:
    std::vector<std::string> events;
    // Keeps the whole events, because the text records leave out the delta, the press position and
    // the press camera.
    std::vector<PointerEvent> drags;

    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onDrag(const PointerEvent& e) override {
        note("drag", e);
        drags.push_back(e);
    }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }

private:
    // Default stream formatting prints a whole float without a decimal point, so a position of
    // 210, 190 becomes "(210,190)" and can be compared as plain text.
    void note(const char* what, const PointerEvent& e) {
        std::ostringstream s;
        s << what << ' ' << e.fingerId << " (" << e.position.x << ',' << e.position.y << ')';
        events.push_back(s.str());
    }
};

// Notes in its frame update whether the fire button was held at that point of the frame.
class FireReader : public BehaviourOf<FireReader> {
public:
    // Has to be set before the first frame runs, since update reads through it without a check.
    // The flag belongs to the test and must outlive the frames.
    const bool* fireHeld = nullptr;
    std::vector<bool> seen;
    void update() override { seen.push_back(*fireHeld); }
};

// gtest builds a new fixture for each test, so the canvas is new and the list of clicks starts
// empty.
class PointerEventsTest : public UiWorld {
protected:
    PointerEventsTest() : hud(canvas("HUD")) {}

    // A button with an image at a canvas point, counting its clicks.
    Button& button(const std::string& name, Vec2 at, Vec2 size = {160, 80}) {
        SceneObject& o = imageAt(name, hud, at, size);
        Button& b = o.add<Button>();
        // The name is captured by value, as the parameter is gone when a click comes. A copied
        // button keeps this listener and so reports the name of the button it was copied from.
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // The point is the centre of the element: a probe at (200, 200) with the default size covers
    // 100 to 300 both ways.
    PointerProbe& probe(const std::string& name, Vec2 at, Vec2 size = {200, 200}) {
        return imageAt(name, hud, at, size).add<PointerProbe>();
    }

    SceneObject& hud;
    std::vector<std::string> clicks;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(PointerEventsTest, AButtonIsClickedByAFingerGoingDownAndUpOnIt) {
    Button& fire = button("Shootbtn", {1100, 150});
    // A tap spans two frames, down in the first and up in the second, which is why the checks
    // below fall between two single frames.
    script.tap(0, {1100, 150});
    frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(fire.isPressed());
    EXPECT_EQ(fire.state(), Selectable::State::pressed);
    // Selection comes with the press and does not wait for the click.
    EXPECT_EQ(EventSystem::get().currentSelected(), &fire.object());
    frame();
    EXPECT_EQ(clicks, (Events{"Shootbtn"}));
    EXPECT_FALSE(fire.isPressed());
    // Frames without input show that one tap gives one click and not a repeated one.
    frames(3);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PointerEventsTest, TheMouseClicksAsAFingerDoes) {
    button("Pausebtn", {640, 650});
    script.mouseMove({640, 650}).mouseButton(0, true).nextFrame().mouseButton(0, false);
    frames(2);
    EXPECT_EQ(clicks, (Events{"Pausebtn"}));
}

TEST_F(PointerEventsTest, ReleasingElsewhereIsNoClick) {
    Button& zoom = button("Zoombtn", {1100, 300});
    button("Crouchbtn", {900, 300});
    // The finger goes down on one button and up on the other. Neither is clicked, because a click
    // needs the press and the release on the same element.
    script.touch(0, TouchPhase::began, {1100, 300}).nextFrame();
    script.touch(0, TouchPhase::moved, {900, 300}).nextFrame();
    script.touch(0, TouchPhase::ended, {900, 300});
    frames(3);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(zoom.isPressed());

    // Sliding off and back before lifting still clicks.
    script.touch(1, TouchPhase::began, {1100, 300}).nextFrame();
    // Zoombtn covers x 1020 to 1180 and y 260 to 340, so 600 is off it and (1110, 310) is on it
    // again. What counts is where the finger lifts, not the path it took.
    script.touch(1, TouchPhase::moved, {600, 300}).nextFrame();
    script.touch(1, TouchPhase::moved, {1110, 310}).nextFrame();
    script.touch(1, TouchPhase::ended, {1110, 310});
    frames(4);
    EXPECT_EQ(clicks, (Events{"Zoombtn"}));
}

TEST_F(PointerEventsTest, ANonInteractableButtonIsNotClickedAndStillBlocksWhatIsUnder) {
    struct Case {
        const char* name;
        // A plain function pointer is enough here, because the lambdas in the table capture
        // nothing.
        void (*lock)(Button&);
    };
    const Case cases[] = {
        {"button not interactable", [](Button& b) { b.interactable = false; }},
        {"canvas group above not interactable",
         [](Button& b) { b.object().parent()->add<CanvasGroup>().interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& area = imageAt("area", hud, {640, 360}, {800, 600});
        auto& under = area.add<PointerTrigger>();
        int underPresses = 0;
        under.pointerDown.addListener([&](const PointerEvent&) { ++underPresses; });
        // Stretched over the area with no margins, so it has the same 800x600 rectangle, whose
        // corner is at (240, 60). The button at (400, 300) inside it therefore lands on the screen
        // point (640, 360) that is tapped.
        SceneObject& holder = element("holder", area, {Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), {0, 0}, {0, 0}});
        SceneObject& o = imageAt("Jumpbtn", holder, {400, 300}, {160, 80});
        Button& jump = o.add<Button>();
        jump.onClick.addListener([&] { clicks.push_back("Jumpbtn"); });
        c.lock(jump);

        script.tap(0, {640, 360});
        frames(2);
        EXPECT_TRUE(clicks.empty());
        // The trigger sits on an ancestor of the button, so a count of zero shows that a locked
        // button stops the press from passing up the hierarchy as well.
        EXPECT_EQ(underPresses, 0);
        EXPECT_EQ(jump.state(), Selectable::State::disabled);
        EXPECT_EQ(EventSystem::get().currentSelected(), nullptr);
        // Clears the area away with its listener, which refers to this pass's underPresses, so
        // that the next case starts from an empty canvas.
        engine.destroy(area);
    }
}

TEST_F(PointerEventsTest, PressingAChildWithoutHandlersReachesTheButtonAbove) {
    Button& home = button("Homebtn", {100, 650});
    // (80, 40) is the middle of the 160x80 button, so the icon is what the finger hits first.
    // Having no handlers, it lets the press pass to its parent, which also becomes the selected
    // object in its place.
    imageAt("icon", home.object(), {80, 40}, {40, 40});
    script.tap(3, {100, 650});
    frames(2);
    EXPECT_EQ(clicks, (Events{"Homebtn"}));
    EXPECT_EQ(EventSystem::get().currentSelected(), &home.object());
}

TEST_F(PointerEventsTest, PressingEmptySpaceClearsTheSelection) {
    Button& b = button("Settings", {100, 100});
    // Two taps make four frames. The first pair selects the button, and the press in the second
    // pair, on a point with no element, clears the selection.
    script.tap(0, {100, 100}).nextFrame().tap(0, {700, 700});
    frames(2);
    EXPECT_EQ(EventSystem::get().currentSelected(), &b.object());
    frames(2);
    EXPECT_EQ(EventSystem::get().currentSelected(), nullptr);
    // Selecting from code changes the button's state at once, with no frame in between.
    EventSystem::get().setSelected(&b.object());
    EXPECT_EQ(b.state(), Selectable::State::selected);
}

TEST_F(PointerEventsTest, DragsGoToTheElementPressedWhereverTheFingerGoes) {
    PointerProbe& stick = probe("JoystickBg", {200, 200});
    PointerProbe& other = probe("Other", {800, 200});
    script.touch(0, TouchPhase::began, {210, 190}).nextFrame();
    script.touch(0, TouchPhase::moved, {260, 190}).nextFrame();
    script.nextFrame(); // stationary: no drag
    script.touch(0, TouchPhase::moved, {800, 200}).nextFrame();
    script.touch(0, TouchPhase::ended, {800, 200});
    frames(5);

    // The frame without movement leaves no record, and there is no click because the finger lifts
    // over the other probe. That probe hears nothing, since the gesture belongs to the element
    // pressed.
    EXPECT_EQ(stick.events,
              (Events{"down 0 (210,190)", "drag 0 (260,190)", "drag 0 (800,200)", "up 0 (800,200)"}));
    EXPECT_TRUE(other.events.empty());
    ASSERT_EQ(stick.drags.size(), 2u);
    EXPECT_EQ(stick.drags[0].delta, Vec2(50, 0));
    // The delta counts from the previous drag, not from the press: 800 - 260 = 540 and 200 - 190 =
    // 10. The press position stays at the first touch throughout.
    EXPECT_EQ(stick.drags[1].delta, Vec2(540, 10));
    EXPECT_EQ(stick.drags[1].pressPosition, Vec2(210, 190));
    EXPECT_EQ(stick.drags[1].pressCamera, nullptr);
}

TEST_F(PointerEventsTest, TwoFingersOnTwoElementsAreTheirOwn) {
    PointerProbe& left = probe("left", {200, 200});
    PointerProbe& right = probe("right", {1000, 200});
    script.touch(0, TouchPhase::began, {200, 200}).touch(1, TouchPhase::began, {1000, 200}).nextFrame();
    // One finger lifts in the same frame in which the other moves, so a mix-up between the two
    // would show in the records. The 10 pixel drag does not cost the right probe its click, as the
    // finger still lifts over it.
    script.touch(1, TouchPhase::moved, {1010, 200}).touch(0, TouchPhase::ended, {200, 200}).nextFrame();
    script.touch(1, TouchPhase::ended, {1010, 200});
    frames(3);
    EXPECT_EQ(left.events, (Events{"down 0 (200,200)", "up 0 (200,200)", "click 0 (200,200)"}));
    EXPECT_EQ(right.events,
              (Events{"down 1 (1000,200)", "drag 1 (1010,200)", "up 1 (1010,200)", "click 1 (1010,200)"}));
}

TEST_F(PointerEventsTest, ACancelledFingerLetsGoWithoutAClick) {
    PointerProbe& p = probe("p", {300, 300});
    script.touch(2, TouchPhase::began, {300, 300}).nextFrame().touch(2, TouchPhase::cancelled, {300, 300});
    frames(2);
    // The up still arrives, so a handler that holds something while pressed can let go of it. The
    // click is withheld although the finger is over the element.
    EXPECT_EQ(p.events, (Events{"down 2 (300,300)", "up 2 (300,300)"}));
}

TEST_F(PointerEventsTest, AReleaseHandlerThatSlidesItsButtonAwayKeepsItsClick) {
    Button& b = button("Closebtn", {300, 300});
    auto& trigger = b.object().add<PointerTrigger>();
    trigger.pointerUp.addListener([&](const PointerEvent&) {
        // Runs during the release, before the click is sent. The click still comes, so moving the
        // element at this point does not change what was under the finger.
        rt(b.object()).setAnchoredPosition({-1000, 300});
    });
    script.tap(0, {300, 300});
    frames(2);
    EXPECT_EQ(clicks, (Events{"Closebtn"}));
}

TEST_F(PointerEventsTest, AReleaseHandlerThatHidesItsButtonCancelsTheClick) {
    Button& b = button("Closebtn", {300, 300});
    auto& trigger = b.object().add<PointerTrigger>();
    int triggerClicks = 0;
    trigger.click.addListener([&](const PointerEvent&) { ++triggerClicks; });
    // Unlike a move, deactivating the object between up and click stops the click for both
    // components on it, the button and the trigger.
    trigger.pointerUp.addListener([&](const PointerEvent&) { b.object().setActive(false); });
    script.tap(0, {300, 300});
    frames(2);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(triggerClicks, 0);
}

TEST_F(PointerEventsTest, PressAndReleaseReachTheFrameUpdatesOfTheSameFrame) {
    static bool fireHeld = false;
    // The initialiser of a static runs once per process, so the flag is set again here for a
    // repeated run of the test.
    fireHeld = false;
    SceneObject& shoot = imageAt("Shootbtn", hud, {1100, 150}, {120, 120});
    auto& trigger = shoot.add<PointerTrigger>();
    trigger.pointerDown.addListener([](const PointerEvent&) { fireHeld = true; });
    trigger.pointerUp.addListener([](const PointerEvent&) { fireHeld = false; });
    auto& reader = engine.createObject("weapon").add<FireReader>();
    reader.fireHeld = &fireHeld;
    // An idle frame first, which gives the leading false in the expected list.
    frame();
    script.touch(0, TouchPhase::began, {1100, 150})
        .nextFrame()
        .nextFrame()
        .touch(0, TouchPhase::ended, {1100, 150});
    frames(4);
    // The entries are idle, pressed, held, released, idle. True in the second and false in the
    // fourth hold only if pointer events are sent before the updates of the same frame.
    EXPECT_EQ(reader.seen, (std::vector<bool>{false, true, true, false, false}));
}

TEST_F(PointerEventsTest, AThrowingListenerIsLoggedAndTheFrameGoesOn) {
    Button& b = button("Buybtn", {300, 300});
    // The listener from the button helper was added earlier and has recorded the click by the time
    // this one throws.
    b.onClick.addListener([] { throw std::runtime_error("shop closed"); });
    PointerProbe& p = probe("p", {900, 300});
    script.tap(0, {300, 300}).touch(1, TouchPhase::began, {900, 300});
    frames(2);
    EXPECT_TRUE(Log::contains("Button.onPointerClick on Buybtn: shop closed"));
    EXPECT_EQ(clicks, (Events{"Buybtn"}));
    EXPECT_EQ(p.events, (Events{"down 1 (900,300)"}));
}

TEST_F(PointerEventsTest, DisabledHandlersAreSkippedForTheNextOneUp) {
    PointerProbe& outer = probe("outer", {640, 360}, {600, 400});
    SceneObject& innerObj = imageAt("inner", outer.object(), {300, 200});
    PointerProbe& inner = innerObj.add<PointerProbe>();
    // The image of the inner object is still hit. Its probe is passed over, so press, release and
    // click go to the outer one.
    inner.setEnabled(false);
    script.tap(0, {640, 360});
    frames(2);
    EXPECT_TRUE(inner.events.empty());
    EXPECT_EQ(outer.events, (Events{"down 0 (640,360)", "up 0 (640,360)", "click 0 (640,360)"}));
}

TEST_F(PointerEventsTest, ButtonCopiesKeepTheirWiringAndTheirOwnGraphic) {
    Button& original = button("Levelbtn", {300, 300});
    SceneObject& copy = engine.copyOf(original.object(), &hud);
    rt(copy).setAnchoredPosition({900, 300});
    Button& b = *copy.get<Button>();
    // The reference to the graphic is redirected to the copy's own image. Had it stayed as it was,
    // the copy would tint the original.
    EXPECT_EQ(b.targetGraphic.get(), copy.get<Image>());
    script.tap(0, {900, 300});
    frames(2);
    // The tap at x 900 is on the copy, as the original stays at 300. The name is the one captured
    // by the original's listener.
    EXPECT_EQ(clicks, (Events{"Levelbtn"}));
}

// Wiring that holds a reference (here to the panel a click opens) is copied as it is: the copy opens the
// same panel, and the reference inside the listener is none of the button's own.
TEST_F(PointerEventsTest, ButtonCopiesKeepWiringThatHoldsAReference) {
    Button& original = button("Pausebtn", {300, 300});
    SceneObject& panel = engine.createObject("Pauseset");
    panel.setActive(false);
    // The panel is a root of its own, outside the branch that is copied, so the copy's listener
    // goes on pointing at this same panel.
    original.onClick.addListener([opens = Ref<SceneObject>(panel)] { opens->setActive(true); });
    SceneObject& copy = engine.copyOf(original.object(), &hud);
    rt(copy).setAnchoredPosition({900, 300});
    script.tap(0, {900, 300});
    frames(2);
    EXPECT_EQ(clicks, (Events{"Pausebtn"}));
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(PointerEventsTest, ButtonsWorkWhileTheGameIsPaused) {
    button("Resumebtn", {640, 360});
    // A time scale of zero stops game time, while frames and their input still run.
    engine.setTimeScale(0.0f);
    script.tap(0, {640, 360});
    frames(2);
    EXPECT_EQ(clicks, (Events{"Resumebtn"}));
}
