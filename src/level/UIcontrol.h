#pragma once
// In-level HUD as the referee, the animals and the play controls use it; pause, infrared, the tutorial's
// button steps and the outcome pages come later. Panels are scene objects; the first texts are still plain
// strings, the player's texts and images are interface elements.
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace zeph {

class AnimalController;
struct AudioClip;
class AudioSource;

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

    // What the player body, the weapons and the shot show.
    Ref<SceneObject> Allcontrols;         // every play control
    Ref<SceneObject> miniMapObj;          // minimap panel
    Ref<SceneObject> levelDescriptionObj; // level task shown before play
    Ref<Text> levelDescriptionTxt;
    Ref<Text> levelNumberText;         // "Level No : " and the number
    Ref<SceneObject> animalDetailsObj; // name and distance of the animal in the scope
    Ref<Text> animalNameTxt;
    Ref<Text> animalDistanceTxt;
    Ref<SceneObject> Headshotobj;            // head-shot badge
    Ref<Image> Crosshair;                    // hidden while scoped
    Ref<Image> Sniperscope;                  // scope overlay
    Ref<Image> Healthvalue;                  // health bar, filled by health / 100
    Ref<Image> Hiteffect;                    // blood overlay
    std::string Bloodlevel1 = "Bloodlevel1"; // blood overlay sprites, light to heavy
    std::string Bloodlevel2 = "Bloodlevel2";
    std::string Bloodlevel3 = "Bloodlevel3";
    Ref<SceneObject> legsDustParticle; // dust template under a leg that meets the ground
    Ref<Text> helpText2;               // plain help message
    Ref<AudioSource> Othersoundsource; // one-shot source of the HUD's sounds
    // 0 scope off, 1 scope on, 2 level complete, 3 level fail, 5 crouch, 6 stand up; empty entries are
    // silent.
    std::vector<std::shared_ptr<const AudioClip>> Othersoundclips;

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
    // Shows `str` in the plain help text and hides it after `disableAfter` seconds.
    void ShootTextHelp2(const std::string& str, float disableAfter);
    // Shows the arrow buttons and the joystick as the level asks.
    void CheckControlButtons();
    void UpdateCoinsText();

    // The play controls (press = pointer down, release = pointer up).
    // Fire button press and release: the weapon fires while Enableshoot is set.
    void Shootnow();
    void Stopshootnow();
    // Scope button: toggles Enablezoom; the crosshair hides while scoped.
    void CheckZoomstatus();
    // Crouch button: toggles CheckCrouch.
    void CheckCrouchStatus();
    // Jump button press (stands a crouching player up instead of jumping) and release.
    void CheckJumpfunc();
    void DisableJumpe();
    // Side-step arrows: the body's direction flag together with its mb_AutoMove.
    void MoveRightDown();
    void MoveRightUp();
    void MoveLeftDown();
    void MoveLeftUp();
    // Plays clip `indexvalue` of Othersoundclips on Othersoundsource; an index out of range plays nothing.
    void Playothersoundsource(int indexvalue);
    // Outcome pages (by name as delayed calls). For now they set the flag, log the outcome and restore the
    // time scale.
    void ShowLevelComplete();
    void ShowLevelFail();

private:
    void setCrouch(bool crouch);
    Routine helpMessage(float disableAfter);
    Routine helpMessage2(float disableAfter);
};

} // namespace zeph
