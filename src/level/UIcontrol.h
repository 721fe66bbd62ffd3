#pragma once
// The in-level HUD: it starts play when the player leaves the level description, turns the on-screen
// buttons (fire, scope, crouch, jump, arrows, pause, home, infrared view) into the flags and calls the
// weapon and the player body read, shows the help messages, the kills-of-total display, the coin total and
// the infrared timer, pauses the game, and closes the level with its outcome page (reward, unlock, the
// coins-for-a-video offer and the revive).
//
// One outcome per level: the first request (ShowLevelComplete or ShowLevelFail) decides it. It tells the ad
// manager at once and opens its page after its delay; a request or a page that comes after it (the last
// kill and the player's death in the same second) is logged and ignored, so the services hear one outcome
// and the reward and the unlock are paid once.
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/AddCoins.h"

#include <memory>
#include <string>
#include <vector>

namespace zeph {

class AnimalController;
struct AudioClip;
class AudioSource;
class Tutorial;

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

    static constexpr float infraredSeconds = 15.0f; // one use of the infrared view, game seconds
    static constexpr int videoReward = 200;         // coins paid for a watched video

    // Play controls and panels.
    Ref<SceneObject> Allcontrols;      // every play control; hidden before play and on the outcome page
    Ref<SceneObject> joystick;         // movement stick
    Ref<SceneObject> arrowsObj;        // left/right arrow buttons
    Ref<SceneObject> Levelcompleteset; // the outcome page, for both results
    Ref<SceneObject> Pauseset;         // pause menu
    Ref<SceneObject> Loadingset;       // loading cover
    Ref<SceneObject> targetObj;        // kills-of-total panel
    Ref<Text> Targettext;              // "2 / 7"
    Ref<Text> ingameDescriptionText;   // the level's task during play
    Ref<SceneObject> timerObj;         // countdown panel of time-based levels
    Ref<Text> timeerText;              // "1:30"
    Ref<SceneObject> waveHelpObj;      // wave instruction of triggered levels
    Ref<Text> waveHelpTxt;
    Ref<SceneObject> helpObj;     // first-level help
    Ref<SceneObject> helpTextObj; // sliding help message
    Ref<Text> helpText;
    Ref<Text> helpText2; // plain help message
    Ref<SceneObject> Chopperalertmessageobj;
    Ref<SceneObject> miniMapObj;          // minimap panel
    Ref<SceneObject> levelDescriptionObj; // level task shown before play, with the start button
    Ref<Text> levelDescriptionTxt;
    Ref<Text> levelNumberText; // "Level No : " and the number
    Ref<Text> totalCoinsTxt;   // both coin texts show the saved total
    Ref<Text> totalScoreTxt;

    // Infrared view.
    Ref<SceneObject> watchVideoFillerBtn; // recharges the infrared view
    Ref<SceneObject> infraredButton;      // infrared control group
    Ref<SceneObject> infraredBtn;         // its button
    Ref<Image> infraredFiller;            // time left, 0..1
    Ref<Text> infraredHelpTxt;            // hint shown in level 3
    Ref<SceneObject> infraredArrow;
    Ref<SceneObject> arrowObj; // arrow hint beside the infrared control

    // What the player body, the weapons, the shot and the animals show.
    Ref<SceneObject> animalDetailsObj; // name and distance of the animal in the scope
    Ref<Text> animalNameTxt;
    Ref<Text> animalDistanceTxt;
    Ref<SceneObject> Headshotobj;            // head-shot badge
    Ref<SceneObject> alertImgParent;         // area of the per-animal alert icons
    Ref<SceneObject> alertImg;               // alert icon template
    Ref<SceneObject> legsDustParticle;       // dust template under a leg that meets the ground
    Ref<SceneObject> runningParticle;        // dust template behind a running animal
    Ref<Image> Crosshair;                    // hidden while scoped
    Ref<Image> Sniperscope;                  // scope overlay
    Ref<Image> Healthvalue;                  // health bar, filled by health / 100
    Ref<Image> Hiteffect;                    // blood overlay
    std::string Bloodlevel1 = "Bloodlevel1"; // blood overlay sprites, light to heavy
    std::string Bloodlevel2 = "Bloodlevel2";
    std::string Bloodlevel3 = "Bloodlevel3";

    // The outcome page.
    Ref<Text> headingText;    // "Level Complete" or "Level Fail"
    Ref<Text> Nextbuttontext; // "NEXT" or "RETRY"
    Ref<Text> Totalkills;
    Ref<Text> Totalreward;
    Ref<Text> failReasonTxt;       // why the level failed; empty on the complete page
    Ref<SceneObject> killsRow;     // the page's kills line ...
    Ref<SceneObject> predatorsRow; // ... and, instead of it in a rescue level, the predators shot
    Ref<Text> predatorsTxt;
    std::vector<int> LevelRewardvalues; // coins per level, by level index (level number - 1)

    // Sound.
    Ref<AudioSource> Ambiencesource;   // the level's ambience loop
    Ref<AudioSource> Othersoundsource; // one-shot source of the HUD's sounds
    // 0 scope off, 1 scope on, 2 level complete, 3 level fail, 5 crouch, 6 stand up; empty entries are
    // silent.
    std::vector<std::shared_ptr<const AudioClip>> Othersoundclips;

    bool isLevelFail = false; // set when the outcome page opens; play logic stops on either
    bool isLevelComplete = false;
    bool startFiller = false;                      // the infrared view runs
    float fillDicreaseAmount = infraredSeconds;    // infrared seconds left
    float _mTime = 0.3f;                           // slide time of the help message, seconds
    std::vector<Ref<AnimalController>> allAnimals; // every active animal, refreshed by SetTarget
    Ref<Tutorial> _Tutorialref;                    // the scene's tutorial, if any

    UIcontrol();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // ---- play ----
    // The level description's start button.
    void StartButtonClick();
    // Play starts: the overview and intro cameras close, the controls, minimap and targets show, the
    // spawners are scheduled, the first wave banner runs and a time-based level starts its countdown.
    void StartGame();
    // Refreshes the kills-of-total text and the list of animals.
    void SetTarget();
    // Slides `str` in with the help panel; it slides out after `disableAfter` seconds.
    void ShootTextHelp(const std::string& str, float disableAfter);
    // Shows `str` in the plain help text and hides it after `disableAfter` seconds.
    void ShootTextHelp2(const std::string& str, float disableAfter);
    // Shows the arrow buttons and the joystick as the level asks.
    void CheckControlButtons();
    void UpdateCoinsText();

    // ---- the buttons (press = pointer down, release = pointer up) ----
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
    // Pause (time scale 0, pause menu shown) and resume (time scale 1, menu hidden).
    void Showpauseset();
    void Hidepauseset();
    // Home: the loading cover shows and "MainMenu" loads in the background.
    void Gotohomenow();
    // Starts one use of the infrared view; it ends after 15 s of game time.
    void InfraredBtnClick();
    // A recharge of the infrared view was granted: the control comes back full.
    void WatchVideoFiller_Success();
    void WaveHelpOkBtnClick();
    // Closes the first-level help.
    void CloseHelp();
    // Plays clip `indexvalue` of Othersoundclips on Othersoundsource; an index out of range plays nothing.
    void Playothersoundsource(int indexvalue);

    // ---- the outcome ----
    // The complete page opens 2.5 s later, the fail page 1.5 s later (delayed calls by name).
    void ShowLevelComplete();
    void ShowLevelFail();
    void LevelCompleteData();
    void LevelFailData();
    // The coins-for-a-video button: the ad manager shows the video and answers rewardVideoFinished.
    void Watchvideobuttonclicked();
    // The video's answer: true pays 200 coins with a toast; false pays nothing.
    void rewardVideoFinished(bool rewarded);
    // Revive: the body lives again with half its health.
    void Resumegame();
    void MoreGamesClick();
    void ShareClick();

    // Why a level fails, as the fail page says it: the hunter's death, then the victim's, then an escaped
    // target, then the clock; empty when none of them holds.
    static std::string failReason();
    // Predators the scene's spawners sent that have been shot.
    static int predatorsShot();

    // Zero-based index of the level being played: the body holds it zero-based when the level came from
    // the menu, one-based when the scene was started on its own.
    static int playedLevelIndex();
    // The coins of the level at `index`; an index outside the table pays 0 and is logged.
    int rewardFor(int index) const;

private:
    void setCrouch(bool crouch);
    void setInfraredView(bool on);
    void playButtonSound();
    // True (with a log line naming what was asked) when an outcome page is already open.
    bool outcomeAlreadyShown(const char* asked) const;
    // The same when an outcome was requested already: the first request of a level decides the page and
    // what the services hear.
    bool outcomeAlreadyRequested(const char* asked) const;
    Routine helpMessage(float disableAfter);
    Routine helpMessage2(float disableAfter);

    void showOutcomeRows(const std::string& reason);

    std::string outcomeRequested_; // "complete" or "fail" once the first outcome was requested
    std::string failReason_;       // taken when the fail was requested
};

} // namespace zeph
