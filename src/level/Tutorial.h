#pragma once
// The first-time tutorial: it walks the player through look, stick, fire, scope in and out, jump, crouch
// and stand up, one control at a time. Its step is `count`; the look camera, the stick, the weapons and the
// HUD report what the player did, and the step advances only when it waits for that. The six buttons it
// locks are images: a locked one is not touchable (no raycast target); jump and crouch are also hidden.
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

#include <vector>

namespace zeph {

class Tutorial : public BehaviourOf<Tutorial> {
public:
    // The scene's tutorial; set when it is created, cleared when it goes.
    static inline Tutorial* Obj = nullptr;

    Ref<Image> Pausebtn;
    Ref<Image> Joystickbtn;
    Ref<Image> Shootbtn;
    Ref<Image> Zoombtn;
    Ref<Image> Crouchbtn;
    Ref<Image> Jumpbtn;
    int count = 0;                                  // the tutorial step, 0 to 8
    std::vector<Ref<SceneObject>> Alltutorialtexts; // instruction texts, one shown at a time
    bool Disablejoystick = false;                   // the movement stick ignores drags and stays centred

    Tutorial();

    // Publishes Obj and hides its own object until the scene shows it.
    void awake() override;
    void start() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // Hides every text and shows text `Num` (when there is one); text 3 also unlocks the scope button.
    void Enabletexts(int Num);
    void Disablealltexts();
    // Step 1 done (3 s after the first press on the stick): step 2, text 2, fire unlocked, the stick locked.
    void Enableshootnow();
    // 2 s into step 4: text 4, scope unlocked.
    void Enablezoomoutbutton();
    void EnableCrouchbutton();
    // The last step: every button touchable, jump and crouch shown, the stick free.
    void Enabelallbuttons();

    // What the player did, as the HUD and the weapons report it; each advances the step that waits for it
    // and does nothing otherwise.
    void advanceOnShot();                 // fire released, or the weapon reloads (step 2)
    void advanceOnScope(bool on);         // scope on (step 3) or off (step 4)
    void advanceOnJump();                 // step 5
    void advanceOnCrouch(bool crouching); // crouching (step 6) or standing up (step 7)
};

} // namespace zeph
