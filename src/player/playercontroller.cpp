/*
 * Runs the player's body from level set-up to the final shot. awake fixes the gun's damage and
 * subscribes the bite handler; startUp then switches on gun and level before the steps that need
 * the level's start point and text. From there on fixedUpdate turns camera heading and stick input
 * into one direction, which walk uses for movement, animation and footsteps, while sideStep shifts
 * the camera alone. Flags link the rest: isFinalBullet is armed by the fire point's aim,
 * Finalbulletnow blocks damage, and IsDead lets the level fail once.
 */
#include "player/playercontroller.h"

#include "level/LevelManager.h"
#include "level/LevelsController.h"
#include "level/UIcontrol.h"
#include "menu/LevelSelection.h"
#include "menu/PageHandler.h"
#include "menu/UpgradeGuns.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/CameraControllesAssaults.h"
#include "player/Virtualjoystick.h"
#include "player/raycastfire.h"

#include <cmath>
#include <limits>

namespace zeph {

playercontroller::playercontroller() {
    bind("ResetEverything", &playercontroller::ResetEverything);
    bind("Enablefinalbulletnow", &playercontroller::Enablefinalbulletnow);
    bind("HideAllParticles", &playercontroller::HideAllParticles);
}

// The list leaves out what the copy must find or make itself (controller, reference, UICamera, the
// damage subscription) and passing movement state such as moveDirection and xValue, which begins
// at the header's defaults. A new setting has to be added here too, or the copy silently falls
// back to its default.
playercontroller::playercontroller(const playercontroller& other)
    : BehaviourOf<playercontroller>(other), _UIcontrolref(other._UIcontrolref), currentGun(other.currentGun),
      currentLevel(other.currentLevel), mycamera(other.mycamera), weaponRoot(other.weaponRoot),
      Allguns(other.Allguns), snowParticle(other.snowParticle), forestParticle(other.forestParticle),
      desertParticle(other.desertParticle), Finalset(other.Finalset),
      WeaponDamagevalues(other.WeaponDamagevalues), Assignweapondamagevalue(other.Assignweapondamagevalue),
      jumpHeight(other.jumpHeight), jumpinterval(other.jumpinterval), nextjump(other.nextjump),
      hitpoints(other.hitpoints), nextstep(other.nextstep), gravity(other.gravity), speed(other.speed),
      runspeed(other.runspeed), dampTime(other.dampTime), maxMoveAmount(other.maxMoveAmount),
      movespeed(other.movespeed), _walkspeed(other._walkspeed), isenabled(other.isenabled),
      Finalbulletnow(other.Finalbulletnow), isFinalBullet(other.isFinalBullet), IsDead(other.IsDead),
      isAnimalEscaped(other.isAnimalEscaped), isPauseAllAnims(other.isPauseAllAnims),
      myAudioSource(other.myAudioSource), Hurtsoundsource(other.Hurtsoundsource),
      footSounds(other.footSounds), Jumpsounds(other.Jumpsounds), Hurtsounds(other.Hurtsounds),
      _Joystickinput(other._Joystickinput), Playercamanim(other.Playercamanim) {
    bind("ResetEverything", &playercontroller::ResetEverything);
    bind("Enablefinalbulletnow", &playercontroller::Enablefinalbulletnow);
    bind("HideAllParticles", &playercontroller::HideAllParticles);
}

void playercontroller::references(RefList& refs) {
    refs.remap(_UIcontrolref, mycamera, weaponRoot, Allguns, snowParticle, forestParticle, desertParticle,
               Finalset, myAudioSource, Hurtsoundsource, _Joystickinput, Playercamanim);
    refs.clear(controller, reference, UICamera);
}

// ---- creation and start ----

void playercontroller::awake() {
    // fixedUpdate turns this object by yaw alone, which gives a level forward direction however
    // far the camera looks up or down.
    reference = &Engine::get().createObject("reference");
    controller = object().get<CharacterController>();
    Obj = this;
    // The damage of the gun in hand. The saved "selectedGun" is written only by direct starts, so a player
    // coming from the shop would otherwise shoot with the damage of whatever gun a test run last used.
    const int gun = gunInHand();
    // Done in awake because the fire point copies Assignweapondamagevalue once, in its own start.
    // A gun index outside the table leaves the field as it was.
    if (gun >= 0 && gun < static_cast<int>(WeaponDamagevalues.size()))
        Assignweapondamagevalue = WeaponDamagevalues[static_cast<std::size_t>(gun)];
    else if (!WeaponDamagevalues.empty())
        Log::warning("playercontroller: no weapon damage for gun " + std::to_string(gun));
    onplayerdamage.subscribe(*this, [this](float damage) { DamagePlayer(damage); });
}

void playercontroller::onDestroy() {
    // A newer body may already have put itself in Obj, and clearing it then would leave that level
    // without a player.
    if (Obj == this) Obj = nullptr;
}

void playercontroller::start() {
    startUp();
}

// The order matters: _UIcontrolref is settled before chooseLevelAndGun writes the level number,
// the level object is switched on before its start point is used, and the body is moved before the
// camera position goes into xValue. Taken earlier, xValue would centre the side-step range on the
// wrong place.
void playercontroller::startUp() {
    if (SceneObject* ui = Engine::get().findWithTag("UICamera")) {
        UICamera = ui->get<Camera>();
        if (UICamera) UICamera->setEnabled(false);
    }
    if (!_UIcontrolref) _UIcontrolref = UIcontrol::Obj;
    chooseLevelAndGun();
    prepareHud();

    if (LevelsController* level = LevelsController::_instance; level && level->startPoint) {
        transform().setPosition(level->startPoint->transform().position());
        transform().setRotation(level->startPoint->transform().rotation());
    }

    // The HUD's game start switches the look camera back on. Without an intro flight that is the next
    // frame, and this one would have no view of the world at all: the camera stays on.
    const LevelsController* level = LevelsController::_instance;
    if (mycamera && !(level && level->dontShowLevelCamera))
        if (auto* cam = mycamera->get<Camera>()) cam->setEnabled(false);
    if (UICamera) UICamera->setEnabled(true);
    if (_UIcontrolref) _UIcontrolref->CheckControlButtons();

    showWeather();
    if (mycamera) xValue = mycamera->transform().position();
    PageHandler::isGameManager = true;
}

// Switches the chosen entry on and leaves the others alone, so entries not meant to show must
// already be inactive. A bad index and an empty reference both end in the warning; an empty list
// is passed over silently.
void playercontroller::activateAt(const std::vector<Ref<SceneObject>>& list, int index, const char* what) {
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<std::size_t>(index)]) {
        list[static_cast<std::size_t>(index)]->setActive(true);
        return;
    }
    // A scene without an entry for the chosen index is a set-up fault; the level plays on without it.
    if (!list.empty())
        Log::warning(std::string("playercontroller: no ") + what + " " + std::to_string(index));
}

// Gives a zero-based index from either source: the shop's value is used as it is, while a scene
// value of 1 means entry 0. It reads UpgradeGuns directly, because chooseLevelAndGun overwrites
// currentGun with the zero-based value on a menu start. A scene value of 0 gives -1, which awake
// and activateAt both refuse.
int playercontroller::gunInHand() const {
    return cameFromMenu ? UpgradeGuns::gunIndex : currentGun - 1;
}

void playercontroller::chooseLevelAndGun() {
    UIcontrol* hud = _UIcontrolref.get();
    static const std::vector<Ref<SceneObject>> none;
    const auto& levels = LevelManager::_instance ? LevelManager::_instance->allLevels : none;
    if (cameFromMenu) {
        currentGun = UpgradeGuns::gunIndex;
        // Level numbers count from 1 and the list from 0: level 5 is entry 4, while the HUD still
        // shows 5.
        currentLevel = LevelSelection::levelNumber - 1;
        if (hud && hud->levelNumberText)
            hud->levelNumberText->text = "Level No : " + std::to_string(LevelSelection::levelNumber);
        activateAt(Allguns, currentGun, "gun");
        activateAt(levels, currentLevel, "level");
        return;
    }
    // Started on its own (a designer's or a test's run): play the scene's own gun and level, and keep them
    // out of the saved progress, which belongs to the player and must never go down by a run like this.
    const int gun = gunInHand();
    const int level = currentLevel - 1;
    if (hud && hud->levelNumberText) hud->levelNumberText->text = "Level No : " + std::to_string(level);
    activateAt(Allguns, gun, "gun");
    activateAt(levels, level, "level");
}

void playercontroller::prepareHud() {
    UIcontrol* hud = _UIcontrolref.get();
    if (!hud) return;
    if (hud->Allcontrols) hud->Allcontrols->setActive(false);
    if (hud->miniMapObj) hud->miniMapObj->setActive(false);
    if (hud->alertImgParent) hud->alertImgParent->setActive(false);
    // A level that skips its intro starts play in its next frame, which hides the description again: shown
    // now it would only flash over the first frame.
    const bool intro = !(LevelsController::_instance && LevelsController::_instance->dontShowLevelCamera);
    if (hud->levelDescriptionObj && intro) hud->levelDescriptionObj->setActive(true);
    if (hud->levelDescriptionTxt && LevelsController::_instance)
        hud->levelDescriptionTxt->text = LevelsController::_instance->levelDescription;
}

void playercontroller::HideAllParticles() {
    for (auto* p : {&snowParticle, &forestParticle, &desertParticle})
        if (*p) (*p)->setActive(false);
}

void playercontroller::showWeather() {
    const std::string scene = Engine::get().sceneName();
    Ref<SceneObject>* shown = nullptr;
    if (scene == "Ingame_Snow")
        shown = &snowParticle;
    else if (scene == "Ingame_Forest")
        shown = &forestParticle;
    else if (scene == "Ingame_Desert")
        shown = &desertParticle;
    // A scene with another name keeps its particles as they were set up.
    if (!shown) return;
    HideAllParticles();
    if (*shown) (*shown)->setActive(true);
}

// ---- walking ----

void playercontroller::fixedUpdate() {
    const float dt = Time::deltaTime();
    const float yaw = mycamera ? mycamera->transform().eulerAngles().y : transform().eulerAngles().y;
    if (reference) {
        reference->transform().setRotation(math::fromEuler({0.0f, yaw, 0.0f}));
        forward = reference->transform().forward();
    }
    // The heading turned a quarter to the right in the ground plane: forward (0, 0, 1) gives (1,
    // 0, 0).
    right = {forward.z, 0.0f, -forward.x};

    if (_Joystickinput) {
        hor = _Joystickinput->Horizontal();
        ver = _Joystickinput->Vertical();
    } else {
        hor = Input::getAxis("Horizontal");
        ver = Input::getAxis("Vertical");
    }
    Animator* anim = weaponRoot ? weaponRoot->get<Animator>() : nullptr;
    targetDirection = right * hor + forward * ver;

    if (isenabled) walk(anim, dt);
    sideStep(dt);

    // Outside a held side-step the capsule is switched off again here, after walk has moved it;
    // walk switches it on anew in the next step.
    if (!mb_AutoMove) {
        if (controller) controller->setEnabled(false);
        return;
    }
    if (controller) controller->setEnabled(true);
    if (_walkspeed < 8.0f) _walkspeed += dt * 4.5f;
    // Comes after walk, so during a side-step this is the last target the parameter gets. As
    // _walkspeed climbs from 6 to 8, in under half a second, the footstep interval shrinks from
    // 0.5 s to 0.375 s.
    if (anim) anim->setFloat("speed", _walkspeed, dampTime, 0.4f);
    if (_walkspeed >= 0.5f && sound::isSilent(myAudioSource.get()) && Time::time() > nextstep) {
        stepinterval = 3.0f / _walkspeed;
        footstep();
    }
}

void playercontroller::walk(Animator* anim, float dt) {
    CharacterController* capsule = controller.get();
    if (capsule) capsule->setEnabled(true);
    const Vec3 v = capsule ? capsule->velocity() : Vec3(0.0f);
    const bool grounded = capsule && capsule->isGrounded();
    if (anim) anim->setBool("grounded", grounded);
    // Only ground speed counts, so rising or falling does not quicken the steps. At 8 m/s the
    // interval is 0.375 s, at 4 m/s 0.75 s; the infinity at standstill never reaches nextstep,
    // because the footstep below needs a speed of at least 0.25.
    const float a = std::sqrt(v.x * v.x + v.z * v.z);
    stepinterval = a > 0.0f ? 3.0f / a : std::numeric_limits<float>::infinity();

    // Any one of the three slows the walk to 4 m/s and sends the walking animation towards 0.
    // IsShooting stays set for about 1.5 s after a shot, so full speed returns with that delay.
    if (raycastfire::IsShooting || UIcontrol::Enablezoom || UIcontrol::CheckCrouch) {
        if (anim) anim->setFloat("speed", 0.0f, dampTime, 1.0f);
        speed = 4.0f;
    } else {
        if (anim) anim->setFloat("speed", a, dampTime, 0.2f);
        speed = runspeed;
    }

    const float now = static_cast<float>(Time::time());
    if (grounded) {
        if ((Input::getButton("Jump") || UIcontrol::CheckJump) && now > nextjump) {
            nextjump = now + jumpinterval;
            moveDirection.y = jumpHeight;
            if (anim) anim->setBool("jump", true);
        } else {
            // Being on the ground with "jump" still set means a landing, so the sound plays once
            // and the flag is cleared.
            if (anim && anim->getBool("jump")) {
                if (!Jumpsounds.empty()) sound::play(Hurtsoundsource.get(), Jumpsounds.front());
                anim->setBool("jump", false);
            }
        }
        if (a >= 0.25f && sound::isSilent(myAudioSource.get()) && now > nextstep) footstep();
    } else {
        moveDirection.y -= gravity * dt;
        // Pushed ahead in every airborne step, so the wait before the next jump counts from
        // landing and not from take-off.
        nextjump = now + jumpinterval;
    }

    // x and z are replaced in each step; only y carries over, which lets gravity add up while
    // airborne.
    moveDirection.x = targetDirection.x * speed;
    moveDirection.z = targetDirection.z * speed;
    if (capsule && capsule->enabled()) capsule->move(moveDirection * dt);
}

// The camera's world x, compared with xValue, decides whether a side-step may go on, while the
// movement itself is made in local x. With a reach of 1.5 m at 3 m/s, centre to side takes half a
// second. Both moves start from the same `local`, so with both flags set the left one replaces the
// right.
void playercontroller::sideStep(float dt) {
    if (!mycamera) return;
    Transform& cam = mycamera->transform();
    const float levelX =
        LevelsController::_instance ? LevelsController::_instance->transform().localPosition().x : 0.0f;
    const Vec3 local = cam.localPosition();
    if (moveRight && cam.position().x < xValue.x + maxMoveAmount)
        cam.setLocalPosition(
            math::moveTowards(local, {levelX + maxMoveAmount, local.y, local.z}, movespeed * dt));
    if (moveLeft && cam.position().x > xValue.x - maxMoveAmount)
        cam.setLocalPosition(
            math::moveTowards(local, {levelX - maxMoveAmount, local.y, local.z}, movespeed * dt));
}

void playercontroller::footstep() {
    nextstep = static_cast<float>(Time::time()) + stepinterval;
    sound::play(myAudioSource.get(), sound::pick(footSounds), sound::variedPitch());
}

// ---- health ----

void playercontroller::DamagePlayer(float damage) {
    // Bites after death are dropped, so ShowLevelFail is called once from here.
    if (IsDead || Finalbulletnow) return;
    hitpoints -= damage;
    UIcontrol* hud = UIcontrol::Obj;
    if (hitpoints <= 0.0f) {
        IsDead = true;
        Log::info("Dead now...");
        if (hud) hud->ShowLevelFail();
    }
    if (!hud) return;
    if (hud->Healthvalue) hud->Healthvalue->setFillAmount(hitpoints / 100.0f);
    // The limits are strict: health 61 shows Bloodlevel1, exactly 60 is already Bloodlevel2 and
    // exactly 30 is Bloodlevel3.
    if (hud->Hiteffect) {
        hud->Hiteffect->sprite = hitpoints > 60.0f   ? hud->Bloodlevel1
                                 : hitpoints > 30.0f ? hud->Bloodlevel2
                                                     : hud->Bloodlevel3;
    }
    if (sound::isSilent(Hurtsoundsource.get())) sound::play(Hurtsoundsource.get(), sound::pick(Hurtsounds));
    if (hud->Hiteffect) hud->Hiteffect->object().setActive(true);
}

// ---- final bullet ----

void playercontroller::setLookCamera(bool on) {
    if (!mycamera) return;
    if (auto* look = mycamera->get<CameraControllesAssaults>()) {
        look->setEnabled(on);
        look->Ignorenow = !on;
    }
}

void playercontroller::Enablefinalbulletnow() {
    // The fire point calls this at every shot, so it leaves at once unless aim has armed
    // isFinalBullet; the test of Finalbulletnow keeps a second shot from starting the sequence
    // again.
    if (Finalbulletnow || !isFinalBullet) return;
    isPauseAllAnims = true;
    setLookCamera(false);
    // Scaling the controls to nothing hides them while their object stays active, and
    // ResetEverything brings them back by scale alone.
    if (UIcontrol* hud = UIcontrol::Obj; hud && hud->Allcontrols)
        hud->Allcontrols->transform().setLocalScale(Vec3(0.0f));
    Finalbulletnow = true;
    if (Finalset) Finalset->setActive(true);
}

void playercontroller::ResetEverything() {
    Finalbulletnow = false;
    isFinalBullet = true;
    Log::info("reset everyghint playercontroller");
    setLookCamera(true);
    if (UIcontrol* hud = UIcontrol::Obj; hud && hud->Allcontrols)
        hud->Allcontrols->transform().setLocalScale(Vec3(1.0f));
    if (Finalset) Finalset->setActive(false);
}

// ---- wave triggers ----

void playercontroller::onTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    Log::info("triggered to : " + o.name);
    if (o.tag != "NextWaveTrigger") return;
    Log::info("enable targets : ");
    // The trigger is switched off before the wave is released, so walking through the same place
    // again does not release another one.
    o.setActive(false);
    if (LevelsController::_instance) LevelsController::_instance->EnableCurrentWaveAnimals();
}

} // namespace zeph
