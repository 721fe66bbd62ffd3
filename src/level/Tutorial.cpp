#include "level/Tutorial.h"

#include "platform/core/CopyMap.h"

namespace zeph {

Tutorial::Tutorial() {
    bind("Enableshootnow", &Tutorial::Enableshootnow);
    bind("Disablealltexts", &Tutorial::Disablealltexts);
}

void Tutorial::awake() {
    Obj = this;
    // The scene shows the tutorial when it wants it; its step checks run while it is hidden too.
    object().setActive(false);
}

void Tutorial::start() {
    Enabletexts(0);
}

void Tutorial::onDestroy() {
    if (Obj == this) Obj = nullptr;
}

void Tutorial::onCopied(const CopyMap& map) {
    for (auto& t : Alltutorialtexts)
        map.remap(t);
}

void Tutorial::Enabletexts(int Num) {
    Disablealltexts();
    if (Num >= 0 && Num < static_cast<int>(Alltutorialtexts.size()) && Alltutorialtexts[Num])
        Alltutorialtexts[Num]->setActive(true);
}

void Tutorial::Disablealltexts() {
    for (auto& t : Alltutorialtexts)
        if (t) t->setActive(false);
}

void Tutorial::Enableshootnow() {
    count = 2;
    Enabletexts(2);
    Disablejoystick = true;
}

} // namespace zeph

namespace zeph {

// Filled in with the button steps.
void Tutorial::Enablezoomoutbutton() {}
void Tutorial::EnableCrouchbutton() {}
void Tutorial::Enabelallbuttons() {}
void Tutorial::advanceOnShot() {}
void Tutorial::advanceOnScope(bool) {}
void Tutorial::advanceOnJump() {}
void Tutorial::advanceOnCrouch(bool) {}

} // namespace zeph
