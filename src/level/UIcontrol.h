#pragma once
// In-level HUD as the referee and the animals use it; buttons, pause, infrared and outcome pages come later.
// Texts are plain strings and panels scene objects until the interface toolkit lands.
#include "platform/core/Engine.h"

#include <string>
#include <vector>

namespace zeph {

class AnimalController;

class UIcontrol : public BehaviourOf<UIcontrol> {
public:
    static inline UIcontrol* Obj = nullptr;

    // Control flags written by the buttons; creation of the HUD resets all but CheckJump.
    static inline bool Enableshoot = false;
    static inline bool Enablezoom = false;
    static inline bool CheckCrouch = false;
    static inline bool CheckJump = false;
    // Counted kills: the level's total minus its remaining targets.
    static inline int Noofenemieskilled = 0;

    Ref<SceneObject> targetObj; // kills-of-total panel
    std::string Targettext;
    std::string ingameDescriptionText;
    Ref<SceneObject> timerObj; // countdown panel of time-based levels
    std::string timeerText;
    Ref<SceneObject> waveHelpObj; // wave instruction of triggered levels
    std::string waveHelpTxt;
    Ref<SceneObject> arrowsObj; // left/right arrow buttons
    Ref<SceneObject> joystick;
    Ref<SceneObject> helpTextObj; // sliding help message
    std::string helpText;
    Ref<SceneObject> alertImgParent;      // area of the per-animal alert icons
    Ref<SceneObject> alertImg;            // alert icon template
    Ref<SceneObject> runningParticle;     // dust template behind a running animal
    Ref<SceneObject> watchVideoFillerBtn; // recharges the infrared view
    Ref<SceneObject> arrowObj;            // hint beside the infrared control
    std::string totalCoinsTxt;
    std::string totalScoreTxt;

    float _mTime = 0.3f; // slide time of the help message, seconds
    bool isLevelFail = false;
    bool isLevelComplete = false;
    std::vector<Ref<AnimalController>> allAnimals; // every active animal, refreshed by SetTarget

    UIcontrol();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onCopied(const CopyMap& map) override;

    // Play starts: the overview camera closes, the targets panel shows, the first wave banner runs in a
    // level of several waves, and a time-based level starts its countdown.
    void StartGame();
    // Refreshes the kills-of-total text and the list of animals.
    void SetTarget();
    // Shows `str` in the sliding help panel; it leaves after `disableAfter` seconds.
    void ShootTextHelp(const std::string& str, float disableAfter);
    void UpdateCoinsText();
    // Outcome pages (by name as delayed calls). For now they set the flag, log the outcome and restore the
    // time scale.
    void ShowLevelComplete();
    void ShowLevelFail();

private:
    Routine helpMessage(float disableAfter);
};

} // namespace zeph
