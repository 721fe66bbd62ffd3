#include "level/UIcontrol.h"

#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "level/WaveDisplayPatch.h"
#include "menu/Checkslidervalue.h"
#include "menu/UpgradeGuns.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CopyMap.h"
#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "player/playercontroller.h"
#include "state/GameEnum.h"

namespace zeph {

UIcontrol::UIcontrol() {
    bind("StartGame", &UIcontrol::StartGame);
    bind("SetTarget", &UIcontrol::SetTarget);
    bind("UpdateCoinsText", &UIcontrol::UpdateCoinsText);
    bind("ShowLevelComplete", &UIcontrol::ShowLevelComplete);
    bind("ShowLevelFail", &UIcontrol::ShowLevelFail);
}

void UIcontrol::awake() {
    Obj = this;
    Noofenemieskilled = 0;
    CheckCrouch = false;
    Enableshoot = false;
    Enablezoom = false;
}

void UIcontrol::start() {
    if (Sniperscope) Sniperscope->setEnabled(false);
    callLater("SetTarget", 1.0f);
    if (targetObj) targetObj->setActive(false);
    Checkslidervalue::Sensitivityvalue = PreferenceStore::global().getInt(UpgradeGuns::Sensitivityvalue, 0);
}

void UIcontrol::onDestroy() {
    if (Obj == this) Obj = nullptr;
}

void UIcontrol::onCopied(const CopyMap& map) {
    for (auto* r : {&targetObj, &timerObj, &waveHelpObj, &arrowsObj, &joystick, &helpTextObj, &alertImgParent,
                    &alertImg, &runningParticle, &watchVideoFillerBtn, &arrowObj, &Allcontrols, &miniMapObj,
                    &levelDescriptionObj, &animalDetailsObj, &Headshotobj, &legsDustParticle})
        map.remap(*r);
    for (auto* t : {&levelDescriptionTxt, &levelNumberText, &animalNameTxt, &animalDistanceTxt, &helpText2})
        map.remap(*t);
    for (auto* i : {&Crosshair, &Sniperscope, &Healthvalue, &Hiteffect})
        map.remap(*i);
    map.remap(Othersoundsource);
    allAnimals.clear();
}

void UIcontrol::StartGame() {
    LevelsController* level = LevelsController::_instance;
    if (level && level->levelCamera) level->levelCamera->setEnabled(false);
    if (Camera* cam = Camera::main()) cam->setEnabled(true);
    // The player body switched its camera off at start; it is not the main camera while off.
    if (playercontroller* body = playercontroller::Obj; body && body->mycamera)
        if (auto* cam = body->mycamera->get<Camera>()) cam->setEnabled(true);
    if (levelDescriptionObj) levelDescriptionObj->setActive(false);
    for (auto* panel : {&Allcontrols, &miniMapObj, &alertImgParent})
        if (*panel) (*panel)->setActive(true);
    if (targetObj && !(level && level->isSaveVictimLevel)) targetObj->setActive(true);
    if (level && level->waveInfo.size() > 1 && WaveDisplayPatch::instance)
        WaveDisplayPatch::instance->EnableNow();
    if (level && level->isTimeBasedLevel) level->StartCountDown();
}

void UIcontrol::SetTarget() {
    LevelsController* level = LevelsController::_instance;
    if (!level) return;
    Noofenemieskilled = level->totalTaregts - level->remainingTargets;
    Targettext = std::to_string(Noofenemieskilled) + " / " + std::to_string(level->totalTaregts);
    allAnimals.clear();
    for (auto* a : Engine::get().findAll<AnimalController>())
        allAnimals.emplace_back(a);
    ingameDescriptionText = level->levelDescription;
}

void UIcontrol::ShootTextHelp(const std::string& str, float disableAfter) {
    Log::info("help text--------------------");
    helpText = str;
    if (!helpTextObj) return;
    helpTextObj->setActive(true);
    startRoutine(helpMessage(disableAfter));
}

// The slides in and out come with the tween facility; the timing is already the final one: in over
// _mTime, shown for disableAfter, out, and hidden one second later.
Routine UIcontrol::helpMessage(float disableAfter) {
    co_await wait(_mTime + disableAfter);
    co_await wait(1.0f);
    if (SceneObject* panel = helpTextObj.get()) {
        panel->setActive(false);
        Vec3 p = panel->transform().localPosition();
        panel->transform().setLocalPosition({0.0f, p.y, p.z});
    }
}

void UIcontrol::ShootTextHelp2(const std::string& str, float disableAfter) {
    Log::info("help");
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
    if (arrowsObj) arrowsObj->setActive(level && level->isArrowsEnable);
    if (joystick) joystick->setActive(level && level->isJoyStickEnable);
}

void UIcontrol::UpdateCoinsText() {
    totalCoinsTxt = std::to_string(PreferenceStore::global().getInt(GameEnum::totalCoins, 0));
    totalScoreTxt = totalCoinsTxt;
}

void UIcontrol::Shootnow() {
    Enableshoot = true;
    Haptics::play(HapticType::heavyImpact);
}

// The tutorial's steps for the fire, scope, jump and crouch buttons come with its button locks.
void UIcontrol::Stopshootnow() {
    Enableshoot = false;
}

void UIcontrol::CheckZoomstatus() {
    Enablezoom = !Enablezoom;
    if (Crosshair) Crosshair->object().setActive(!Enablezoom);
    Playothersoundsource(Enablezoom ? 1 : 0);
    Haptics::play(HapticType::softImpact);
}

void UIcontrol::CheckCrouchStatus() {
    setCrouch(!CheckCrouch);
}

void UIcontrol::setCrouch(bool crouch) {
    CheckCrouch = crouch;
    if (playercontroller* body = playercontroller::Obj; body && body->Playercamanim)
        body->Playercamanim->setTrigger(crouch ? "Crouchmode" : "Normalmode");
    Playothersoundsource(crouch ? 5 : 6);
}

void UIcontrol::CheckJumpfunc() {
    if (CheckCrouch)
        setCrouch(false);
    else
        CheckJump = true;
}

void UIcontrol::DisableJumpe() {
    CheckJump = false;
}

void UIcontrol::MoveRightDown() {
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

void UIcontrol::Playothersoundsource(int indexvalue) {
    if (!Othersoundsource || indexvalue < 0 || indexvalue >= static_cast<int>(Othersoundclips.size())) return;
    if (const auto& clip = Othersoundclips[static_cast<std::size_t>(indexvalue)])
        Othersoundsource->playOneShot(clip);
}

void UIcontrol::ShowLevelComplete() {
    isLevelComplete = true;
    Log::info("Level Complete");
    Time::setTimeScale(1.0f);
}

void UIcontrol::ShowLevelFail() {
    isLevelFail = true;
    Log::info("Level Fail");
    Time::setTimeScale(1.0f);
}

} // namespace zeph
