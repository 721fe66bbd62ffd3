// The HUD's play controls: what each handler does to the flags, the body, the crosshair and the sounds,
// and where the demo level puts the buttons on screen.
#include "ShippedCatalog.h"
#include "TestWorld.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/NullHapticsBackend.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/TestLevelScene.h"

#include <string>
#include <vector>

namespace zeph::test {
namespace {

// The test world's HUD with a crosshair, its one-shot source and clips, the body's camera animator, and a
// counting haptics backend.
class HudControls : public ::testing::Test {
protected:
    HudControls() {
        // The backend is handed over to Haptics, and this pointer only looks at it. The cast is
        // sound because the object was made on this very line.
        haptics =
            static_cast<NullHapticsBackend*>(&Haptics::setBackend(std::make_unique<NullHapticsBackend>()));
        // The switch is static, so it is set here and not taken as an earlier test left it.
        Haptics::setEnabled(true);
        world.build([&] {
            world.hud->Crosshair = &world.engine.createObject("Crosshair", world.hudObject).add<Image>();
            world.hud->Othersoundsource = &world.hudObject->add<AudioSource>();
            // The order is the contract, since clips are played by index: 0 is ScopeOff, 2 is
            // Complete, 6 is StandUp. The empty name puts a null clip at index 4, which the test
            // of odd indices uses.
            for (const char* name : {"ScopeOff", "ScopeOn", "Complete", "Fail", "", "Crouch", "StandUp"})
                world.hud->Othersoundclips.push_back(*name ? AudioClip::make(name, 0.5f) : nullptr);
            world.body->Playercamanim = &world.camera->add<Animator>();
        });
        // Lets the new components start before a test calls the handlers.
        world.frames(2);
        // The jump flag is static; clearing it after the start-up frames gives each test the same
        // beginning.
        UIcontrol::CheckJump = false;
    }
    // The haptics pointer must not be used after this. The world is a member, so it still stands
    // while this body runs.
    ~HudControls() override { Haptics::setBackend(nullptr); }

    // Names of the one-shots the HUD's source plays now, oldest first.
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        // A voice without a clip is listed as "?", so it spoils a comparison instead of being
        // passed over.
        for (const auto& v : world.hud->Othersoundsource->voices())
            out.push_back(v.clip ? v.clip->name : "?");
        return out;
    }
    // Reads the crosshair's own flag, so a hidden parent would not change the answer.
    bool crosshairShown() const { return world.hud->Crosshair->object().activeSelf(); }
    Animator& cameraAnim() const { return *world.body->Playercamanim; }

    TestWorld world;
    NullHapticsBackend* haptics = nullptr;
};

TEST_F(HudControls, TheFireButtonHoldsEnableshootFromPressToReleaseWithAHeavyPulse) {
    UIcontrol& hud = *world.hud;
    EXPECT_FALSE(UIcontrol::Enableshoot);
    hud.Shootnow();
    EXPECT_TRUE(UIcontrol::Enableshoot);
    EXPECT_EQ(haptics->count(HapticType::heavyImpact), 1);
    // Nothing is called during these frames, so a flag that was reset every frame would be caught.
    world.frames(5);
    EXPECT_TRUE(UIcontrol::Enableshoot) << "held, it stays set";
    hud.Stopshootnow();
    EXPECT_FALSE(UIcontrol::Enableshoot);
    // The total covers pulses of other kinds too, which a count of heavy ones alone would miss.
    EXPECT_EQ(haptics->total(), 1) << "the release gives no pulse";
}

TEST_F(HudControls, TheScopeButtonTogglesZoomAndTheCrosshairWithItsSoundsAndASoftPulseEachTime) {
    UIcontrol& hud = *world.hud;
    ASSERT_FALSE(UIcontrol::Enablezoom);
    ASSERT_TRUE(crosshairShown());

    hud.CheckZoomstatus();
    EXPECT_TRUE(UIcontrol::Enablezoom);
    EXPECT_FALSE(crosshairShown());
    EXPECT_EQ(sounds(), std::vector<std::string>{"ScopeOn"});

    // No frame has passed since the first press, so its sound is still in the list and the order
    // of the two can be checked.
    hud.CheckZoomstatus();
    EXPECT_FALSE(UIcontrol::Enablezoom);
    EXPECT_TRUE(crosshairShown());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ScopeOn", "ScopeOff"}));
    EXPECT_EQ(haptics->count(HapticType::softImpact), 2);
}

TEST_F(HudControls, CrouchTogglesWithTheCameraTriggersAndSounds) {
    UIcontrol& hud = *world.hud;
    hud.CheckCrouchStatus();
    EXPECT_TRUE(UIcontrol::CheckCrouch);
    EXPECT_TRUE(cameraAnim().isTriggerSet("Crouchmode"));
    // Only the trigger for the new stance may be set; with both set the animator could be sent
    // either way.
    EXPECT_FALSE(cameraAnim().isTriggerSet("Normalmode"));
    EXPECT_EQ(sounds(), std::vector<std::string>{"Crouch"});

    hud.CheckCrouchStatus();
    EXPECT_FALSE(UIcontrol::CheckCrouch);
    EXPECT_TRUE(cameraAnim().isTriggerSet("Normalmode"));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Crouch", "StandUp"}));
}

TEST_F(HudControls, JumpWhileCrouchedStandsUpInsteadAndJumpsOnlyWhenStanding) {
    UIcontrol& hud = *world.hud;
    hud.CheckCrouchStatus();
    // The same handler has two outcomes: from a crouch it only stands the hunter up, and a second
    // press is needed for the jump.
    hud.CheckJumpfunc();
    EXPECT_FALSE(UIcontrol::CheckCrouch) << "stood up";
    EXPECT_FALSE(UIcontrol::CheckJump) << "no jump with it";
    EXPECT_TRUE(cameraAnim().isTriggerSet("Normalmode"));
    EXPECT_EQ(sounds().back(), "StandUp");
    // Ends the first press before the second, as letting go of the button would.
    hud.DisableJumpe();

    hud.CheckJumpfunc();
    EXPECT_TRUE(UIcontrol::CheckJump);
    EXPECT_FALSE(UIcontrol::CheckCrouch);
    hud.DisableJumpe();
    EXPECT_FALSE(UIcontrol::CheckJump);
}

TEST_F(HudControls, EachArrowSetsItsDirectionWithAutoMoveAndItsReleaseClearsBoth) {
    // Pointers to members let one loop test both arrows; "other" is the opposite direction, which
    // has to stay clear.
    struct Case {
        const char* name;
        void (UIcontrol::*down)();
        void (UIcontrol::*up)();
        bool playercontroller::*direction;
        bool playercontroller::*other;
    };
    const Case cases[] = {
        {"right", &UIcontrol::MoveRightDown, &UIcontrol::MoveRightUp, &playercontroller::moveRight,
         &playercontroller::moveLeft},
        {"left", &UIcontrol::MoveLeftDown, &UIcontrol::MoveLeftUp, &playercontroller::moveLeft,
         &playercontroller::moveRight},
    };
    UIcontrol& hud = *world.hud;
    playercontroller& body = *world.body;
    for (const Case& c : cases) {
        // Called through the pointer on the one HUD, so both cases run in the same world and the
        // second relies on the first release having cleared its flags.
        SCOPED_TRACE(c.name);
        (hud.*c.down)();
        EXPECT_TRUE(body.*c.direction);
        EXPECT_TRUE(body.mb_AutoMove);
        EXPECT_FALSE(body.*c.other);
        (hud.*c.up)();
        EXPECT_FALSE(body.*c.direction);
        EXPECT_FALSE(body.mb_AutoMove);
    }
}

TEST_F(HudControls, OneShotIndicesOutsideTheListOrWithoutAClipPlayNothing) {
    UIcontrol& hud = *world.hud;
    // The list has seven entries, 0 to 6: -1 lies before it, 7 is the first index past its end,
    // 100 is far outside, and 4 is inside but holds no clip.
    for (int index : {-1, 4, 7, 100})
        hud.Playothersoundsource(index);
    EXPECT_TRUE(sounds().empty());
    // A good index does play, so the silence above comes from the indices and not from a dead
    // source.
    hud.Playothersoundsource(2);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Complete"});
}

TEST_F(HudControls, TheHandlersNeedNoPlayerBody) {
    UIcontrol& hud = *world.hud;
    world.engine.destroy(*world.player);
    // One frame for the removal to take effect; the next line makes sure that the static pointer
    // was cleared with it.
    world.frames(1);
    ASSERT_EQ(playercontroller::Obj, nullptr);
    // Getting through these calls with no body to act on is the main point. The jump follows the
    // crouch because from a crouch it stands up, so the flag ends clear.
    hud.CheckCrouchStatus();
    hud.CheckJumpfunc();
    hud.MoveRightDown();
    hud.MoveLeftUp();
    EXPECT_FALSE(UIcontrol::CheckCrouch);
}

// ---- the demo level's buttons ----

struct DemoControl {
    const char* name;
    int level; // the level that shows it
};

Rect rectOf(Engine& e, const std::string& name) {
    SceneObject* o = e.find(name);
    EXPECT_TRUE(o) << name;
    // A missing element has already been reported above; the empty rectangle lets the caller go on
    // to the other controls.
    if (!o || !o->get<RectTransform>()) return {};
    return o->get<RectTransform>()->screenRect();
}

bool overlap(const Rect& a, const Rect& b) {
    // Strict comparisons: rectangles that only share an edge, such as 0 to 50 and 50 to 100, do
    // not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Every control a level shows lies on the 1280x720 screen, overlaps none of the others, and is the
// topmost element at its centre, so a finger there reaches it.
void expectControlsReachable(int levelNumber, const std::vector<std::string>& names) {
    Log::setEcho(false);
    // A static list that would otherwise still hold entries from an earlier engine.
    MiniMapController::mapObjects.clear();
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {.seed = 4, .level = levelNumber, .spawner = false});
    engine.runFor(0.5f, 1.0f / 60.0f);
    // Positions are read directly below, so the layout is brought up to date first.
    EventSystem::get().layoutAll();
    std::vector<Rect> rects;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const Rect r = rectOf(engine, name);
        EXPECT_GT(r.width, 40.0f);
        EXPECT_GE(r.x, 0.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.x + r.width, 1280.0f);
        EXPECT_LE(r.y + r.height, 720.0f);
        // Compares with the controls already measured, so each pair is tested once. rects[i]
        // belongs to names[i], which is why every turn of the loop must add exactly one entry.
        for (std::size_t i = 0; i < rects.size(); ++i)
            EXPECT_FALSE(overlap(r, rects[i])) << "overlaps " << names[i];
        rects.push_back(r);
        // The hits come topmost first, so the front one is what a finger at the centre would
        // touch.
        const auto hits = EventSystem::get().raycastAll(r.center());
        ASSERT_FALSE(hits.empty());
        // The stick's knob sits on its background and passes its touches on.
        const SceneObject* top = hits.front().object;
        EXPECT_TRUE(top->name == name || (top->parent() && top->parent()->name == name)) << top->name;
    }
}

TEST(DemoLevelControls, LevelOneShowsTheStickWithFireScopeJumpAndCrouchAllWithinReach) {
    // The stick is named by its background, which is the larger target; a hit on a child of it
    // counts as well.
    expectControlsReachable(1, {"Shootbtn", "Zoombtn", "Jumpbtn", "Crouchbtn", "JoystickBg"});
}

TEST(DemoLevelControls, LevelTwoShowsTheArrowsInsteadOfTheStick) {
    expectControlsReachable(2, {"Shootbtn", "Zoombtn", "Jumpbtn", "Crouchbtn", "LeftArrow", "RightArrow"});
}

} // namespace
} // namespace zeph::test
