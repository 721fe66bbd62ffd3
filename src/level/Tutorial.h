#pragma once
// The first-time tutorial, as far as the controls read it: its step, the joystick lock, the instruction
// texts and the steps that the stick and the look camera trigger. The button locks come with the HUD's
// buttons.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class Tutorial : public BehaviourOf<Tutorial> {
public:
    // The scene's tutorial; set when it is created, cleared when it goes.
    static inline Tutorial* Obj = nullptr;

    int count = 0;                                  // the tutorial step, 0 to 8
    bool Disablejoystick = false;                   // the movement stick ignores drags and stays centred
    std::vector<Ref<SceneObject>> Alltutorialtexts; // instruction texts, one shown at a time

    Tutorial();

    // Publishes Obj and hides its own object until the scene shows it.
    void awake() override;
    void start() override;
    void onDestroy() override;
    void onCopied(const CopyMap& map) override;

    // Hides every text and shows text `Num` (when there is one).
    void Enabletexts(int Num);
    void Disablealltexts();
    // Step 1 done (3 s after the first press on the stick): step 2, text 2, the stick locked.
    void Enableshootnow();
};

} // namespace zeph
