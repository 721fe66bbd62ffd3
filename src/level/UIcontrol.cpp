/*
 * Turns the player's HUD input into flags and calls for the body, tutorial and sounds, and carries
 * a level from its start button to its result. Start-up first publishes Obj and clears the shared
 * statics, then schedules SetTarget, which fills the kill count and the animal list that the
 * infrared switch walks. An outcome passes two stages: a request records itself and schedules a
 * page, and the page sets isLevelComplete or isLevelFail before it draws anything. Delayed steps
 * are reached by name, so they depend on the constructor's bindings.
 */
#include "level/UIcontrol.h"

#include "animals/AnimalController.h"
#include "cloud/LevelTracker.h"
#include "level/AiAttack.h"
#include "level/LevelsController.h"
#include "level/StartCamera.h"
#include "level/Tutorial.h"
#include "level/VictimBehaviour.h"
#include "level/WaveDisplayPatch.h"
#include "menu/AudioClipManager.h"
#include "menu/BGSoundManager.h"
#include "menu/Checkslidervalue.h"
#include "menu/LevelSelection.h"
#include "menu/ToastManager.h"
#include "menu/UpgradeGuns.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "player/playercontroller.h"
#include "services/AdManager.h"
#include "state/AddCoins.h"
#include "state/GameEnum.h"

namespace zeph {

namespace {

// An empty reference is skipped, so callers may pass panels that a scene leaves unassigned.
void show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}

// Switches the element's whole scene object, so anything else on that object appears and
// disappears with it.
template <class T> void showElement(const Ref<T>& element, bool shown) {
    if (element) element->object().setActive(shown);
}

void write(const Ref<Text>& t, const std::string& value) {
    if (t) t->text = value;
}

// The page's camera takes over the world's last view as the world's camera goes off, so the level stays
// behind the outcome page (dimmed by its cover) instead of a black screen.
void keepLastView(Camera& page, const Camera& world) {
    // The view is copied once, over the page camera's own settings; nothing here follows the world
    // camera later or restores the old values.
    page.transform().setPosition(world.transform().position());
    page.transform().setRotation(world.transform().rotation());
    page.fieldOfView = world.fieldOfView;
    page.nearClipPlane = world.nearClipPlane;
    page.farClipPlane = world.farClipPlane;
    page.orthographic = world.orthographic;
    page.orthographicSize = world.orthographicSize;
    page.clearMode = world.clearMode;
    page.clearColor = world.clearColor;
    page.cullingMask = world.cullingMask;
    page.layerCullDistances = world.layerCullDistances;
    page.posterize = world.posterize;
    page.posterizeLevels = world.posterizeLevels;
    page.thermal = world.thermal;
    page.focusBlur = world.focusBlur;
    page.focusDistance = world.focusDistance;
    page.aperture = world.aperture;
}

} // namespace

// callLater finds a method by its string, so each name used for a delayed call must match a
// binding here. VictimBehaviour relies on this too when it schedules "ShowLevelFail" on the HUD.
UIcontrol::UIcontrol() {
    bind("StartGame", &UIcontrol::StartGame);
    bind("SetTarget", &UIcontrol::SetTarget);
    bind("UpdateCoinsText", &UIcontrol::UpdateCoinsText);
    bind("ShowLevelComplete", &UIcontrol::ShowLevelComplete);
    bind("ShowLevelFail", &UIcontrol::ShowLevelFail);
    bind("LevelCompleteData", &UIcontrol::LevelCompleteData);
    bind("LevelFailData", &UIcontrol::LevelFailData);
}

void UIcontrol::awake() {
    Obj = this;
    // Ends with the HUD: a coin credit after the level scene went never reaches it.
    OnCoinsChanged.subscribe(*this, [this](int) { UpdateCoinsText(); });
    // These are statics and outlive the HUD object; without the resets, a kill count or a held
    // fire button would carry over from the previous level.
    Noofenemieskilled = 0;
    CheckCrouch = false;
    Enableshoot = false;
    Enablezoom = false;
    BGSoundManager::Instance()->StopPlaying();
    if (auto* own = object().get<AudioSource>()) own->setEnabled(true);
}

void UIcontrol::start() {
    if (Sniperscope) Sniperscope->setEnabled(false);
    if (Tutorial::Obj) _Tutorialref = Tutorial::Obj;
    if (Ambiencesource) {
        Ambiencesource->loop = true;
        Ambiencesource->play();
    }
    show(Chopperalertmessageobj, false);
    // Fills the count and the animal list one second into the scene; setInfraredView works on that
    // list.
    callLater("SetTarget", 1.0f);
    show(targetObj, false);
    Checkslidervalue::Sensitivityvalue = Checkslidervalue::storedStep();
    if (AdManager::instance)
        AdManager::instance->RunActions(AdManager::myPage::inGame, LevelSelection::levelNumber);
    // The gun index is sent plus one, so index 0 is reported as gun 1.
    if (LevelTracker::Instance)
        LevelTracker::Instance->OnLevelStarted(LevelSelection::levelNumber, UpgradeGuns::gunIndex + 1);
}

// Runs the infrared countdown, and does nothing until InfraredBtnClick sets startFiller. The bar
// is the time left divided by 15, so 7.5 seconds left fills it to 0.5.
void UIcontrol::update() {
    if (!startFiller) return;
    fillDicreaseAmount -= Time::deltaTime();
    if (infraredFiller) infraredFiller->setFillAmount(fillDicreaseAmount / infraredSeconds);
    if (fillDicreaseAmount > 0.0f) return;
    // Time is up: the control group hides with its button, and WatchVideoFiller_Success is what
    // shows it again.
    show(infraredButton, false);
    Log::info("false");
    setInfraredView(false);
    // The refill for the next use happens here, because InfraredBtnClick does not touch the
    // counter. Without it the next press would end on the first frame.
    fillDicreaseAmount = infraredSeconds;
    startFiller = false;
}

void UIcontrol::onDestroy() {
    // Clears the pointer only if it is still this HUD, so a newer one that registered itself in
    // the meantime stays reachable.
    if (Obj == this) Obj = nullptr;
}

void UIcontrol::references(RefList& refs) {
    refs.remap(Allcontrols, joystick, arrowsObj, Levelcompleteset, Pauseset, Loadingset, targetObj, timerObj,
               waveHelpObj, helpObj, helpTextObj, Chopperalertmessageobj, miniMapObj, levelDescriptionObj,
               watchVideoFillerBtn, infraredButton, infraredBtn, infraredArrow, arrowObj, animalDetailsObj,
               Headshotobj, alertImgParent, alertImg, legsDustParticle, runningParticle);
    refs.remap(failReasonTxt, killsRow, predatorsRow, predatorsTxt);
    refs.remap(Targettext, ingameDescriptionText, timeerText, waveHelpTxt, helpText, helpText2,
               levelDescriptionTxt, levelNumberText, totalCoinsTxt, totalScoreTxt, infraredHelpTxt,
               animalNameTxt, animalDistanceTxt, headingText, Nextbuttontext, Totalkills, Totalreward);
    refs.remap(infraredFiller, Crosshair, Sniperscope, Healthvalue, Hiteffect);
    refs.remap(Ambiencesource, Othersoundsource, _Tutorialref);
    // The animal list is handled apart from the other references, since SetTarget builds it anew
    // from a scene search.
    refs.clear(allAnimals);
}

// ---- play ----

void UIcontrol::StartButtonClick() {
    StartGame();
}

// Leaves the description and enters play. Each use of the level controller is guarded, so without
// one the start still works, but as a plain level with no infrared, waves or countdown.
void UIcontrol::StartGame() {
    LevelsController* level = LevelsController::_instance;
    playButtonSound();
    // The overview camera goes off before Camera::main() is asked, so the lookup is not made while
    // it still draws.
    if (level && level->levelCamera) level->levelCamera->setEnabled(false);
    if (Camera* cam = Camera::main()) cam->setEnabled(true);
    // The player body switched its camera off at start; it is not the main camera while off.
    if (playercontroller* body = playercontroller::Obj; body && body->mycamera)
        if (auto* cam = body->mycamera->get<Camera>()) cam->setEnabled(true);
    show(levelDescriptionObj, false);
    for (auto* panel : {&Allcontrols, &miniMapObj, &alertImgParent})
        show(*panel, true);

    // Both infrared hints follow the level's flag and are hidden explicitly otherwise, whatever
    // state the scene left them in.
    const bool infrared = level && level->isInfraRedLevel;
    show(infraredButton, infrared);
    show(arrowObj, infrared);

    if (StartCamera::_instance) StartCamera::_instance->setEnabled(false);
    // A rescue level counts no kills, so its kills-of-total panel is not brought up.
    if (!(level && level->isSaveVictimLevel)) show(targetObj, true);
    // A banner needs more than one wave; a level with a single entry in waveInfo starts without
    // it.
    if (level && level->waveInfo.size() > 1 && WaveDisplayPatch::instance)
        WaveDisplayPatch::instance->EnableNow();
    // Every spawner gets its own delay, so the groups can arrive at different times after the same
    // button press.
    for (auto* spawner : Engine::get().findAll<AiAttack>())
        spawner->callLater("SpawnAi", spawner->spawnDelay);
    if (level && level->isTimeBasedLevel) level->StartCountDown();
    // This test reads the stored level, while the next one reads the level selected for play; the
    // two can differ when an earlier level is replayed.
    if (GameEnum::currentLevel == 1) show(helpObj, true);
    if (LevelSelection::levelNumber == 3) {
        show(infraredArrow, true);
        showElement(infraredHelpTxt, true);
    }
}

void UIcontrol::SetTarget() {
    LevelsController* level = LevelsController::_instance;
    if (!level) return;
    // Kills are derived, not counted up: 7 targets with 5 remaining give 2, shown as "2 / 7".
    // Calling this repeatedly therefore cannot count a kill twice.
    Noofenemieskilled = level->totalTaregts - level->remainingTargets;
    write(Targettext, std::to_string(Noofenemieskilled) + " / " + std::to_string(level->totalTaregts));
    // Rebuilt from nothing on each call, so newly arrived animals join the list and no animal is
    // listed twice.
    allAnimals.clear();
    for (auto* a : Engine::get().findAll<AnimalController>())
        allAnimals.emplace_back(a);
    write(ingameDescriptionText, level->levelDescription);
}

// Starts the slide-in, the slide-out and the hiding together, each with its own delay. With _mTime
// at 0.3 and disableAfter at 2, the panel arrives at 0.3 s, leaves from 2.3 s to 2.6 s and is
// switched off at about 3.3 s.
void UIcontrol::ShootTextHelp(const std::string& str, float disableAfter) {
    Log::info("help text--------------------");
    write(helpText, str);
    SceneObject* panel = helpTextObj.get();
    if (!panel) return;
    panel->setActive(true);
    const Vec3 p = panel->transform().localPosition();
    // Only x changes, so the panel keeps the height and depth set in the scene.
    panel->transform().setLocalPosition({-1000.0f, p.y, p.z});
    Tween::move(*panel, {0.0f, p.y, p.z}, _mTime, Space::self).ease(Ease::easeOutBack);
    // This delay runs from now, not from the end of the slide-in, which is why it includes _mTime.
    Tween::move(*panel, {1000.0f, p.y, p.z}, 0.3f, Space::self)
        .ease(Ease::easeInBack)
        .delay(_mTime + disableAfter);
    startRoutine(helpMessage(disableAfter));
}

Routine UIcontrol::helpMessage(float disableAfter) {
    co_await wait(_mTime + disableAfter);
    // The extra second outlasts the 0.3 s slide-out; hiding earlier would cut the movement off.
    co_await wait(1.0f);
    // The panel is looked up again after the waits, since it may have gone in the meantime.
    if (SceneObject* panel = helpTextObj.get()) {
        panel->setActive(false);
        const Vec3 p = panel->transform().localPosition();
        panel->transform().setLocalPosition({0.0f, p.y, p.z});
    }
}

void UIcontrol::ShootTextHelp2(const std::string& str, float disableAfter) {
    Log::info("help");
    // Without a text element there is nothing to hide later, so no routine is started.
    if (!helpText2) return;
    helpText2->text = str;
    helpText2->object().setActive(true);
    startRoutine(helpMessage2(disableAfter));
}

Routine UIcontrol::helpMessage2(float disableAfter) {
    co_await wait(disableAfter);
    if (helpText2) helpText2->object().setActive(false);
}

void UIcontrol::CheckControlButtons() {
    LevelsController* level = LevelsController::_instance;
    // With no level controller both movement controls are hidden.
    show(arrowsObj, level && level->isArrowsEnable);
    show(joystick, level && level->isJoyStickEnable);
}

void UIcontrol::UpdateCoinsText() {
    // Reads the saved total instead of taking an amount from the caller, so both texts agree with
    // the store, and 0 is shown when nothing is saved yet.
    const std::string total = std::to_string(PreferenceStore::global().getInt(GameEnum::totalCoins, 0));
    write(totalCoinsTxt, total);
    write(totalScoreTxt, total);
}

// ---- the buttons ----

void UIcontrol::Shootnow() {
    Enableshoot = true;
    Haptics::play(HapticType::heavyImpact);
}

void UIcontrol::Stopshootnow() {
    Enableshoot = false;
    // The tutorial moves on at the release, once the fire flag is already down.
    if (Tutorial* t = Tutorial::Obj) t->advanceOnShot();
}

void UIcontrol::CheckZoomstatus() {
    // The toggle comes first because the crosshair, the sound and the tutorial below all use the
    // new state.
    Enablezoom = !Enablezoom;
    if (Crosshair) Crosshair->object().setActive(!Enablezoom);
    Playothersoundsource(Enablezoom ? 1 : 0);
    if (Tutorial* t = Tutorial::Obj) t->advanceOnScope(Enablezoom);
    Haptics::play(HapticType::softImpact);
}

void UIcontrol::CheckCrouchStatus() {
    setCrouch(!CheckCrouch);
}

// Shared by the crouch button and by a jump press that stands the player up, so flag, camera
// animation, tutorial and sound change together on both paths.
void UIcontrol::setCrouch(bool crouch) {
    CheckCrouch = crouch;
    if (playercontroller* body = playercontroller::Obj; body && body->Playercamanim)
        body->Playercamanim->setTrigger(crouch ? "Crouchmode" : "Normalmode");
    if (Tutorial* t = Tutorial::Obj) t->advanceOnCrouch(crouch);
    Playothersoundsource(crouch ? 5 : 6);
}

void UIcontrol::CheckJumpfunc() {
    // The tutorial hears of the press even when it only stands the player up.
    if (Tutorial* t = Tutorial::Obj) t->advanceOnJump();
    // A crouching player needs two presses to jump: the first clears CheckCrouch and leaves
    // CheckJump alone, the second sets CheckJump.
    if (CheckCrouch)
        setCrouch(false);
    else
        CheckJump = true;
}

void UIcontrol::DisableJumpe() {
    CheckJump = false;
}

void UIcontrol::MoveRightDown() {
    // The chained assignment gives both fields the same value; the release handler clears the same
    // pair.
    if (playercontroller* body = playercontroller::Obj) body->moveRight = body->mb_AutoMove = true;
}

void UIcontrol::MoveRightUp() {
    if (playercontroller* body = playercontroller::Obj) body->moveRight = body->mb_AutoMove = false;
}

void UIcontrol::MoveLeftDown() {
    if (playercontroller* body = playercontroller::Obj) body->moveLeft = body->mb_AutoMove = true;
}

void UIcontrol::MoveLeftUp() {
    if (playercontroller* body = playercontroller::Obj) body->moveLeft = body->mb_AutoMove = false;
}

void UIcontrol::Showpauseset() {
    // Zero scale also stops whatever counts with Time::deltaTime(), such as the infrared countdown
    // in update().
    Time::setTimeScale(0.0f);
    show(Pauseset, true);
}

// Both outcome pages call this as well, so a page opens with the clock running and the pause menu
// closed.
void UIcontrol::Hidepauseset() {
    Time::setTimeScale(1.0f);
    show(Pauseset, false);
}

void UIcontrol::Gotohomenow() {
    Engine& engine = Engine::get();
    // Checked before the cover is shown; otherwise a failed load would leave the loading cover
    // over a level that is still running.
    if (engine.sceneIndexOf("MainMenu") < 0) {
        Log::warning("Gotohomenow: the build list has no \"MainMenu\" scene; staying in the level");
        return;
    }
    show(Loadingset, true);
    engine.loadSceneAsync("MainMenu");
    playButtonSound();
}

void UIcontrol::InfraredBtnClick() {
    // Hands over to update(), which counts down and ends the view; a second press while it runs
    // adds no time.
    startFiller = true;
    show(arrowObj, false);
    setInfraredView(true);
    showElement(infraredHelpTxt, false);
    show(infraredArrow, false);
}

void UIcontrol::setInfraredView(bool on) {
    for (auto& ref : allAnimals)
        if (AnimalController* animal = ref.get()) {
            if (on)
                animal->ChangeToInfreredMode();
            else
                animal->ChangeToNormalMode();
        }
}

void UIcontrol::WatchVideoFiller_Success() {
    show(watchVideoFillerBtn, false);
    show(infraredButton, true);
    // Only the bar's picture needs refilling, as update() already reset the seconds when the last
    // use ended.
    if (infraredFiller) infraredFiller->setFillAmount(1.0f);
}

void UIcontrol::WaveHelpOkBtnClick() {
    show(waveHelpObj, false);
}

void UIcontrol::CloseHelp() {
    playButtonSound();
    show(helpObj, false);
}

void UIcontrol::Playothersoundsource(int indexvalue) {
    // Rejecting negatives first makes the later cast to an unsigned index valid; with 7 clips, 0
    // to 6 pass.
    if (!Othersoundsource || indexvalue < 0 || indexvalue >= static_cast<int>(Othersoundclips.size())) return;
    if (const auto& clip = Othersoundclips[static_cast<std::size_t>(indexvalue)])
        Othersoundsource->playOneShot(clip);
}

void UIcontrol::playButtonSound() {
    if (AudioClipManager* clips = AudioClipManager::Instance()) clips->Play(InGameSounds::Button);
}

// ---- the outcome ----

bool UIcontrol::outcomeAlreadyShown(const char* asked) const {
    if (!isLevelComplete && !isLevelFail) return false;
    Log::info(std::string("Level outcome already shown (") + (isLevelComplete ? "complete" : "fail") +
              "): " + asked + " ignored");
    return true;
}

// Stricter than outcomeAlreadyShown: it also refuses during the gap between a request and its
// page. An open page is tested first, so the log names the more advanced state.
bool UIcontrol::outcomeAlreadyRequested(const char* asked) const {
    if (outcomeAlreadyShown(asked)) return true;
    if (outcomeRequested_.empty()) return false;
    Log::info("Level outcome already requested (" + outcomeRequested_ + "): " + asked + " ignored");
    return true;
}

void UIcontrol::ShowLevelComplete() {
    if (outcomeAlreadyRequested("ShowLevelComplete")) return;
    // Recorded before the services are told and the page is scheduled, so a second request within
    // the 2.5 s finds it and is dropped.
    outcomeRequested_ = "complete";
    if (AdManager::instance)
        AdManager::instance->RunActions(AdManager::myPage::levelComplete, playedLevelIndex() + 1);
    callLater("LevelCompleteData", 2.5f);
}

void UIcontrol::ShowLevelFail() {
    if (outcomeAlreadyRequested("ShowLevelFail")) return;
    outcomeRequested_ = "fail";
    // Taken now because the state can change before the page opens: if an animal escapes and the
    // hunter dies a second later, the page still says the animal escaped.
    failReason_ = failReason();
    if (AdManager::instance)
        AdManager::instance->RunActions(AdManager::myPage::levelFail, LevelSelection::levelNumber);
    if (LevelTracker::Instance) LevelTracker::Instance->OnLevelFailed(LevelSelection::levelNumber);
    callLater("LevelFailData", 1.5f);
}

void UIcontrol::LevelCompleteData() {
    // Tests only for an open page; outcomeAlreadyRequested would refuse here, since this page's
    // own request is on record.
    if (outcomeAlreadyShown("the level complete page")) return;
    isLevelComplete = true;
    Hidepauseset();
    show(Allcontrols, false);
    show(Levelcompleteset, true);
    Log::info("Show levelcomplete page...");
    playercontroller* body = playercontroller::Obj;
    if (body) {
        show(body->Finalset, false);
        // Fetched before the page's camera is enabled, so that the lookup is not affected by it.
        Camera* main = Camera::main();
        if (body->UICamera) body->UICamera->setEnabled(true);
        if (main && main != body->UICamera.get()) {
            // The view is copied only from a camera that was drawing, and before that camera is
            // switched off.
            if (body->UICamera && main->isActiveAndEnabled()) keepLastView(*body->UICamera, *main);
            main->setEnabled(false);
        }
    }
    write(headingText, "Level Complete");
    write(Nextbuttontext, "NEXT");
    write(Totalkills, std::to_string(Noofenemieskilled));
    // An empty reason hides the reason line, as a completed level has none.
    showOutcomeRows({});
    const int reward = rewardFor(playedLevelIndex());
    write(Totalreward, std::to_string(reward));
    // Shows the total as it stands before the reward is added below.
    UpdateCoinsText();
    // The reward and the unlock are kept together or not at all: a game killed between them must not leave
    // the coins paid and the next level still locked.
    PreferenceStore::Batch outcome(PreferenceStore::global());
    AddCoins(reward);
    Playothersoundsource(2);
    if (AdManager* m = AdManager::instance) m->GunLevelCompleteHaptic();
    if (Ambiencesource) Ambiencesource->stop();

    // Copied before levelCompleted runs, so the log and the tracker name the same level whatever
    // that call changes.
    const int selected = LevelSelection::levelNumber;
    GameEnum::levelCompleted(selected);
    outcome.commit();
    Log::info("current level : " + std::to_string(selected) +
              " playerprefs level : " + std::to_string(GameEnum::currentLevel.get()));
    Log::info("current gun : " + std::to_string(UpgradeGuns::gunIndex) +
              " playerprefs gun: " + std::to_string(GameEnum::currentGun.get()));
    // The tracker hears of the completion after the batch is committed; a fail, which saves
    // nothing here, is reported at its request.
    if (LevelTracker::Instance) LevelTracker::Instance->OnLevelCompleted(selected);
}

void UIcontrol::LevelFailData() {
    if (outcomeAlreadyShown("the level fail page")) return;
    isLevelFail = true;
    Log::info("Level Fail Page:");
    write(headingText, "Level Fail");
    Hidepauseset();
    show(Allcontrols, false);
    show(Levelcompleteset, true);
    write(Nextbuttontext, "RETRY");
    write(Totalkills, std::to_string(Noofenemieskilled));
    // Prefers the reason stored at the request and works it out afresh only when none was found
    // then or the page was opened directly.
    showOutcomeRows(failReason_.empty() ? failReason() : failReason_);
    write(Totalreward, "0");
    Playothersoundsource(3);
    if (Ambiencesource) Ambiencesource->stop();
    UpdateCoinsText();
}

// The first match wins, so the order of the tests is the priority: a hunter who dies as the clock
// reaches zero is reported as dead, not as out of time.
std::string UIcontrol::failReason() {
    const playercontroller* body = playercontroller::Obj;
    if (body && body->IsDead) return "The hunter died";
    if (const VictimBehaviour* victim = VictimBehaviour::_instance; victim && victim->isDead)
        return "The victim died";
    if (body && body->isAnimalEscaped) return "An animal escaped";
    if (const LevelsController* level = LevelsController::_instance;
        level && level->isTimeBasedLevel && level->timeToComplete <= 0)
        return "Time is up";
    return {};
}

// Adds up each spawner's own tally; two spawners with 3 and 2 shot give 5.
int UIcontrol::predatorsShot() {
    int shot = 0;
    for (AiAttack* spawner : Engine::get().findAll<AiAttack>())
        shot += spawner->spawned.shot();
    return shot;
}

// The page's extra lines: the reason of a fail, and a rescue level's predators in place of its kills (it
// counts none).
void UIcontrol::showOutcomeRows(const std::string& reason) {
    write(failReasonTxt, reason);
    // The line is switched off when empty, and switched on again when there is a reason to show.
    showElement(failReasonTxt, !reason.empty());
    const LevelsController* level = LevelsController::_instance;
    const bool rescue = level && level->isSaveVictimLevel;
    // The two rows exclude each other, and without a level controller the kills row is used.
    show(killsRow, !rescue);
    show(predatorsRow, rescue);
    if (rescue) write(predatorsTxt, std::to_string(predatorsShot()));
}

// All three paths give the same index for level 5: the body holds 4 when it came from the menu, 5
// when the scene was started directly, and with no body the selected number 5 is lowered by one.
int UIcontrol::playedLevelIndex() {
    playercontroller* body = playercontroller::Obj;
    if (!body) return LevelSelection::levelNumber - 1;
    return playercontroller::cameFromMenu ? body->currentLevel : body->currentLevel - 1;
}

int UIcontrol::rewardFor(int index) const {
    // With a table of 10 entries, index 9 pays the last one, while 10 or -1 falls through to the
    // error and pays 0.
    if (index >= 0 && index < static_cast<int>(LevelRewardvalues.size()))
        return LevelRewardvalues[static_cast<std::size_t>(index)];
    Log::error("UIcontrol: no reward for level index " + std::to_string(index) + " (the table holds " +
               std::to_string(LevelRewardvalues.size()) + "); paying 0");
    return 0;
}

void UIcontrol::Watchvideobuttonclicked() {
    if (!AdManager::instance) return;
    // The ad manager outlives the level: a reward that comes after the HUD has gone still pays its coins,
    // without the HUD's part.
    AdManager::instance->ShowRewardVideoWithCallback([hud = Ref<UIcontrol>(this)](bool rewarded) {
        // The reference is resolved when the answer arrives, not when the button is pressed.
        if (UIcontrol* h = hud.get())
            h->rewardVideoFinished(rewarded);
        else if (rewarded)
            AddCoins(videoReward);
    });
}

void UIcontrol::rewardVideoFinished(bool rewarded) {
    if (!rewarded) return;
    AddCoins(videoReward);
    // The amount is written out in this text, so a change of videoReward must be made here too.
    ToastManager::show("200 Coins added successfully.");
}

void UIcontrol::Resumegame() {
    if (playercontroller* body = playercontroller::Obj) {
        body->IsDead = false;
        // Health runs to 100, so 50 here and the half-filled bar below must be changed together.
        body->hitpoints = 50.0f;
    }
    if (Healthvalue) Healthvalue->setFillAmount(0.5f);
}

void UIcontrol::MoreGamesClick() {
    if (AdManager* m = AdManager::instance) m->ShowMoreGames();
}

void UIcontrol::ShareClick() {
    if (AdManager* m = AdManager::instance) m->Share();
}

} // namespace zeph
