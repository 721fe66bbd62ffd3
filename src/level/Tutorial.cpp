/*
 * Runs the tutorial as a state machine on count. Enableshootnow() enters step 2; from there a shot
 * leads to 3, scoping in to 4, scoping out to 5, a jump to 6, crouching to 7 and standing up to 8.
 * Each advance method tests for its own step first, so reports may arrive at any time and in any
 * number. A transition swaps the instruction text and locks or unlocks the controls concerned.
 */
#include "level/Tutorial.h"

#include "platform/core/RefList.h"

namespace zeph {

namespace {

void touchable(const Ref<Image>& button, bool on) {
    if (Image* i = button.get()) i->raycastTarget = on;
}

void shown(const Ref<Image>& button, bool on) {
    if (Image* i = button.get()) i->object().setActive(on);
}

} // namespace

Tutorial::Tutorial() {
    bind("Enableshootnow", &Tutorial::Enableshootnow);
    bind("Disablealltexts", &Tutorial::Disablealltexts);
    bind("Enablezoomoutbutton", &Tutorial::Enablezoomoutbutton);
    bind("EnableCrouchbutton", &Tutorial::EnableCrouchbutton);
    bind("Enabelallbuttons", &Tutorial::Enabelallbuttons);
}

void Tutorial::awake() {
    Obj = this;
    // The scene shows the tutorial when it wants it; its step checks run while it is hidden too.
    object().setActive(false);
}

void Tutorial::start() {
    for (auto* b : {&Pausebtn, &Joystickbtn, &Shootbtn, &Zoombtn, &Crouchbtn, &Jumpbtn})
        touchable(*b, false);
    shown(Jumpbtn, false);
    shown(Crouchbtn, false);
    Enabletexts(0);
}

void Tutorial::onDestroy() {
    // Another tutorial may have published itself since; its pointer must survive this one's end.
    if (Obj == this) Obj = nullptr;
}

void Tutorial::references(RefList& refs) {
    refs.remap(Pausebtn, Joystickbtn, Shootbtn, Zoombtn, Crouchbtn, Jumpbtn, Alltutorialtexts);
}

// Text numbers do not follow the steps: step 5 shows text 7, step 6 text 5 and step 7 text 6.
void Tutorial::Enabletexts(int Num) {
    Disablealltexts();
    if (Num >= 0 && Num < static_cast<int>(Alltutorialtexts.size()) && Alltutorialtexts[Num])
        Alltutorialtexts[Num]->setActive(true);
    if (Num == 3) touchable(Zoombtn, true);
}

void Tutorial::Disablealltexts() {
    for (auto& t : Alltutorialtexts)
        if (t) t->setActive(false);
}

void Tutorial::Enableshootnow() {
    // The stick schedules this on every press during step 1; a late one must not pull a player who has
    // already fired back to the fire step.
    if (count > 2) return;
    count = 2;
    Enabletexts(2);
    touchable(Shootbtn, true);
    Disablejoystick = true;
}

void Tutorial::Enablezoomoutbutton() {
    Enabletexts(4);
    touchable(Zoombtn, true);
}

void Tutorial::EnableCrouchbutton() {
    shown(Crouchbtn, true);
    touchable(Crouchbtn, true);
}

void Tutorial::Enabelallbuttons() {
    for (auto* b : {&Pausebtn, &Joystickbtn, &Shootbtn, &Zoombtn, &Crouchbtn, &Jumpbtn})
        touchable(*b, true);
    shown(Jumpbtn, true);
    shown(Crouchbtn, true);
    Disablejoystick = false;
}

void Tutorial::advanceOnShot() {
    // A second shot finds count at 3 and changes nothing.
    if (count != 2) return;
    count = 3;
    // This call also unlocks the scope button, without which step 3 could not be completed by
    // tapping it.
    Enabletexts(3);
    touchable(Shootbtn, false);
}

void Tutorial::advanceOnScope(bool on) {
    if (on && count == 3) {
        count = 4;
        // Locked until the delayed call, so a tap on it cannot leave the scope before text 4 is
        // up.
        touchable(Zoombtn, false);
        Disablealltexts();
        callLater("Enablezoomoutbutton", 2.0f);
    } else if (!on && count == 4) {
        count = 5;
        touchable(Zoombtn, false);
        // Jump was both hidden and locked by start(), so both must be undone.
        shown(Jumpbtn, true);
        touchable(Jumpbtn, true);
        Enabletexts(7);
    }
}

void Tutorial::advanceOnJump() {
    if (count != 5) return;
    EnableCrouchbutton();
    count = 6;
    Enabletexts(5);
}

void Tutorial::advanceOnCrouch(bool crouching) {
    if (crouching && count == 6) {
        count = 7;
        Enabletexts(6);
    } else if (!crouching && count == 7) {
        // No method here waits for step 8, so the sequence ends with it.
        count = 8;
        Enabletexts(8);
        touchable(Crouchbtn, false);
        shown(Jumpbtn, true);
        touchable(Jumpbtn, true);
        Enabelallbuttons();
    }
}

} // namespace zeph
