/*
 * Drives a gun through readying, aiming, shooting and reloading. update eases the two camera
 * fields, moves the gun between hip and aim, looks after the ammunition and then decides on a
 * shot; fire and reload do the work and leave the timed parts to callLater and routines. These
 * report back through shared flags: Is_ReadyShoot after a shot, canaim and isreloading around a
 * reload. onstart grants canfire, and retracting or running out of rounds takes it away. update
 * also records how far the reload clip and sound have got, so a reload that was cut off can
 * continue.
 */
#include "player/genericShooter.h"

#include "level/Tutorial.h"
#include "level/UIcontrol.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "player/CameraControllesAssaults.h"
#include "player/raycastfire.h"
#include "player/weaponSway.h"

namespace zeph {

namespace {

// Switches the drawing only; the object itself stays active.
void showRenderer(SceneObject* o, bool on) {
    if (!o) return;
    if (auto* r = o->get<Renderer>()) r->setEnabled(on);
}

} // namespace

// callLater and send find methods by these names, so a name used there has to be bound here.
genericShooter::genericShooter() {
    bind("fire", &genericShooter::fire);
    bind("reload", &genericShooter::reload);
    bind("OnShoot", &genericShooter::OnShoot);
    bind("StopAnim", &genericShooter::StopAnim);
    bind("EnableZoomAgain", &genericShooter::EnableZoomAgain);
    bind("doRetract", &genericShooter::doRetract);
    bind("doNormal", &genericShooter::doNormal);
}

// Copies the setup and the ammunition but not the running state: isreloading, canfire, retract,
// Is_Fire and Bulletshells are left out. A new setting has to be added to this list or copies will
// lose it.
genericShooter::genericShooter(const genericShooter& other)
    : BehaviourOf<genericShooter>(other), normalposition(other.normalposition),
      aimposition(other.aimposition), retractPos(other.retractPos), aimFOV(other.aimFOV),
      normalFOV(other.normalFOV), weaponaimFOV(other.weaponaimFOV), weaponnormalFOV(other.weaponnormalFOV),
      speed(other.speed), weaponRoot(other.weaponRoot), twohanded(other.twohanded),
      myAudioSource(other.myAudioSource), fireAudioSource(other.fireAudioSource),
      emptySound(other.emptySound), fireSound(other.fireSound), readySound(other.readySound),
      reloadSound(other.reloadSound), ammoToReload(other.ammoToReload),
      projectilecount(other.projectilecount), ammo(other.ammo), currentammo(other.currentammo),
      fireAnim(other.fireAnim), reloadAnim(other.reloadAnim), readyAnim(other.readyAnim),
      fireAnimSpeed(other.fireAnimSpeed), shell(other.shell), shellPos(other.shellPos),
      shellejectdelay(other.shellejectdelay), muzzle(other.muzzle), clipShell(other.clipShell),
      weaponcamera(other.weaponcamera), Cam(other.Cam), rayfirer(other.rayfirer),
      DelayForShoot(other.DelayForShoot), Hands(other.Hands), GunMesh(other.GunMesh),
      Ignorenow(other.Ignorenow), rates_(other.rates_) {
    // The bound method names come with the copied behaviour.
}

void genericShooter::references(RefList& refs) {
    refs.remap(weaponRoot, myAudioSource, fireAudioSource, shell, shellPos, muzzle, clipShell, weaponcamera,
               Cam, rayfirer, Hands, GunMesh);
    refs.clear(Bulletshells);
}

void genericShooter::publish(bool on) {
    if (on)
        myScript = this;
    else if (myScript == this)
        myScript = nullptr;
}

void genericShooter::onEnable() {
    publish(true);
}

void genericShooter::onDisable() {
    publish(false);
}

ClipPlayer* genericShooter::clipPlayer() const {
    return object().get<ClipPlayer>();
}

// ---- readying ----

void genericShooter::start() {
    if (ClipPlayer* clips = clipPlayer()) clips->stop();
    onstart();
    if (muzzle) muzzle->setActive(false);
}

// The part of readying shared with the assault rifle's onstart. It also ends a retract and hands
// the gun's projectilecount to the fire point.
void genericShooter::prepareToReady() {
    if (myAudioSource) myAudioSource->stop();
    if (fireAudioSource) fireAudioSource->stop();
    retract = false;
    if (weaponRoot)
        if (auto* anim = weaponRoot->get<Animator>()) anim->setBool("twohanded", twohanded);
    if (rayfirer)
        if (auto* firePoint = rayfirer->get<raycastfire>()) firePoint->projectilecount = projectilecount;
}

void genericShooter::showReady() {
    if (clipShell) clipShell->setActive(true);
    if (myAudioSource) myAudioSource->volume = 1.0f;
    sound::play(myAudioSource.get(), readySound, 1.0f, 0.0f);
}

void genericShooter::onstart() {
    prepareToReady();
    ClipPlayer* clips = clipPlayer();
    // Has to come before the reload below, which turns back while a clip is playing.
    if (clips) clips->stop();
    // Still set when a reload was cut off; the reload is then taken up again instead of playing
    // the ready clip.
    if (isreloading) {
        reload();
        return;
    }
    showReady();
    if (clips) {
        clips->speed = 1.0f;
        clips->play(readyAnim);
    }
    canfire = true;
}

// ---- every frame ----

void genericShooter::update() {
    if (Ignorenow) return;
    const float dt = Time::deltaTime();
    // Both positions are noted each frame because a stop loses them; reload uses them to continue
    // from the same point.
    audioTime = sound::position(myAudioSource.get());
    ClipPlayer* clips = clipPlayer();
    frame = clips ? clips->normalizedTime(reloadAnim) : 0.0f;

    easeFieldsOfView(dt);
    if (retract) {
        // Repeated on each frame of a retract; onstart, reached through doNormal, grants canfire
        // again.
        canfire = false;
        transform().setLocalPosition(math::moveTowards(transform().localPosition(), retractPos, 5.0f * dt));
    }
    aimOrHip(dt);
    ammunition();
    if ((Input::key(KeyCode::f) || UIcontrol::Enableshoot) && canfire && !isreloading) fire();
    // A shot on the line above clears Is_ReadyShoot, which keeps the held trigger from firing a
    // second time in the same frame.
    if (Is_Fire && Is_ReadyShoot) fire();
}

// Closes a share of the remaining gap each frame: at 60 frames a second a rate of 5 takes about 8
// percent. The clamp stops a frame longer than 0.2 s from overshooting. The targets are those
// aimOrHip set on the previous frame.
void genericShooter::easeFieldsOfView(float dt) {
    if (Cam) {
        const float f = Cam->fieldOfView;
        Cam->fieldOfView = f + (nextField - f) * math::clamp(5.0f * dt, 0.0f, 1.0f);
    }
    if (weaponcamera) {
        const float g = weaponcamera->fieldOfView;
        weaponcamera->fieldOfView =
            g + (weaponnextfield - g) * math::clamp(rates_.weaponField * dt, 0.0f, 1.0f);
    }
    if (Cam) CameraControllesAssaults::_targetFieldOfView = Cam->fieldOfView;
}

void genericShooter::aimOrHip(float dt) {
    weaponSway* sway = object().get<weaponSway>();
    // canaim is off during a reload, so the gun returns to the hip even while the zoom input is
    // held.
    const bool aiming = (Input::key(KeyCode::z) || UIcontrol::Enablezoom) && canaim;
    if (sway) sway->doaim = aiming;
    if (aiming) {
        transform().setLocalPosition(
            math::moveTowards(transform().localPosition(), aimposition, rates_.aimSpeed * speed * dt));
        // Requested on every frame of aiming, not just the first; each request takes effect
        // viewDelay later, so the view trails the aim by that time.
        requestView(true);
        nextField = aimFOV;
        weaponnextfield = weaponaimFOV;
    } else {
        transform().setLocalPosition(
            math::moveTowards(transform().localPosition(), normalposition, speed * dt));
        requestView(false);
        nextField = normalFOV;
        weaponnextfield = weaponnormalFOV;
    }
}

void genericShooter::ammunition() {
    if (currentammo > 0) {
        canreload = true;
        return;
    }
    // Asks again on each frame until a reload goes through, since reload may turn the call away
    // while a clip is playing.
    if (ammo > 0) {
        reload();
        return;
    }
    // Neither magazine nor reserve has rounds left: shooting and reloading stay off, and the
    // trigger only clicks.
    canfire = false;
    canreload = false;
    if (Input::getButtonDown("Fire1")) sound::oneShot(myAudioSource.get(), emptySound);
}

void genericShooter::requestView(bool scope) {
    startRoutine(view(scope));
}

// Entering the scope hides the gun meshes and leaving it shows them again. With sniperView set,
// the hands follow the meshes and the overlay does the opposite.
Routine genericShooter::view(bool scope) {
    co_await wait(viewDelay);
    for (auto& mesh : GunMesh)
        showRenderer(mesh.get(), !scope);
    if (!rates_.sniperView) co_return;
    showRenderer(Hands.get(), !scope);
    if (UIcontrol* hud = UIcontrol::Obj; hud && hud->Sniperscope) hud->Sniperscope->setEnabled(scope);
}

// ---- the shot ----

void genericShooter::playFireSound() {
    sound::play(fireAudioSource.get(), fireSound, sound::variedPitch());
}

void genericShooter::fire() {
    ClipPlayer* clips = clipPlayer();
    // A playing clip holds back the next shot, so the clips set the firing pace; StopAnim cuts the
    // fire clip 0.2 s after the shot.
    if (clips && clips->isPlaying()) return;
    Is_ReadyShoot = false;
    // Until OnShoot runs, the held trigger in update cannot fire again.
    callLater("OnShoot", DelayForShoot);
    if (muzzle && !muzzle->activeSelf()) muzzle->setActive(true);
    if (rayfirer) rayfirer->send("fire");
    playFireSound();
    if (clips) {
        clips->speed = fireAnimSpeed;
        clips->play(fireAnim);
    }
    currentammo -= 1;
    ejectCase(shellejectdelay);
    if (currentammo <= 0) {
        Is_Fire = false;
        callLater("reload", 0.5f);
    }
    callLater("StopAnim", 0.2f);
}

void genericShooter::OnShoot() {
    Is_ReadyShoot = true;
}

void genericShooter::StopAnim() {
    // Leaves the clip running while the gun is retracted or out of rounds.
    if (!canfire) return;
    if (ClipPlayer* clips = clipPlayer()) clips->stop();
}

// ---- reloading ----

void genericShooter::reload() {
    // Puts the zoom request aside for 1 s. Since it is false in between, a repeated call does not
    // queue a second restore.
    if (UIcontrol::Enablezoom) {
        UIcontrol::Enablezoom = false;
        callLater("EnableZoomAgain", 1.0f);
    }
    ClipPlayer* clips = clipPlayer();
    if ((clips && clips->isPlaying()) || !canreload) return;
    Log::info("Reload___ : ");
    const float length = clips ? clips->clipLength(reloadAnim) : 0.0f;
    // Where to take the clip up again. A 2 s clip cut off at frame 0.4 continues at 0.8 s, so the
    // gate opens after 1.2 s and the magazine shows after 0.2 s.
    const float s = length * frame;
    reloadGates(length - s, length * 0.5f - s);
    if (myAudioSource) myAudioSource->volume = 1.0f;
    sound::play(myAudioSource.get(), reloadSound, 1.0f, audioTime);
    if (clips && clips->play(reloadAnim)) {
        clips->speed = 1.0f;
        // Set after play, so that the clip just started jumps to the resume point.
        clips->setTime(s);
    }
    // Adds to what is left in the magazine, unlike the assault rifle's reload, which replaces it.
    currentammo += takeRounds();
    // Takes the overlay away at once rather than after view's delay.
    if (UIcontrol* hud = UIcontrol::Obj; hud && hud->Sniperscope) hud->Sniperscope->setEnabled(false);
    tutorialStep();
}

// Moves rounds out of the reserve, never more than it holds: 5 wanted with 3 in reserve returns 3,
// leaves ammo at 0 and lowers ammoToReload to 3.
int genericShooter::takeRounds() {
    const int n = std::min(ammoToReload, ammo);
    ammoToReload = n;
    ammo -= n;
    return n;
}

// Two separate timers, because the magazine model and the firing gate come back at different
// moments.
void genericShooter::reloadGates(float seconds, float hidden) {
    startRoutine(reloadGate(seconds));
    startRoutine(magazineSwap(hidden));
}

Routine genericShooter::reloadGate(float seconds) {
    canaim = false;
    isreloading = true;
    co_await wait(seconds);
    isreloading = false;
    canaim = true;
}

Routine genericShooter::magazineSwap(float hidden) {
    if (clipShell) clipShell->setActive(false);
    co_await wait(hidden);
    // Checked again because the model may have gone during the wait.
    if (clipShell) clipShell->setActive(true);
}

void genericShooter::tutorialStep() {
    // A reload counts as the tutorial's shot, as the fire button's release does.
    if (Tutorial* tutorial = Tutorial::Obj) tutorial->advanceOnShot();
}

void genericShooter::EnableZoomAgain() {
    UIcontrol::Enablezoom = true;
}

void genericShooter::CheckFire(bool Is_FireInput) {
    // Input that arrives while the gun cannot fire or is reloading leaves Is_Fire as it was.
    if (canfire && !isreloading) Is_Fire = Is_FireInput;
}

void genericShooter::doRetract() {
    retract = true;
}

void genericShooter::doNormal() {
    retract = false;
    // Readies the gun anew: it plays the ready sound and clip, or goes back into a reload that was
    // under way.
    onstart();
}

// ---- cartridge cases ----

void genericShooter::ejectCase(float delay) {
    startRoutine(caseEjection(delay));
}

// Throws one case from the port after the delay. New copies are made until there are maxCases of
// them; from then on inactive ones are reused, and if none is inactive this shot throws no case.
Routine genericShooter::caseEjection(float delay) {
    co_await wait(delay);
    if (!shell) co_return;
    // Without a shellPos the gun's own position and rotation serve as the port.
    const Transform& port = shellPos ? shellPos->transform() : transform();
    SceneObject* ejected = nullptr;
    if (static_cast<int>(Bulletshells.size()) < maxCases) {
        ejected = &Engine::get().copyOf(*shell, port.position(), port.rotation());
        ejected->setActive(true); // the template itself may be kept out of sight
        Bulletshells.emplace_back(ejected);
    } else {
        for (auto& c : Bulletshells)
            if (c && !c->activeSelf()) {
                ejected = c.get();
                break;
            }
        if (!ejected) co_return;
        if (auto* body = ejected->get<RigidBody>()) {
            // A reused case still has the motion of its last flight, which would add to the new
            // throw.
            body->setVelocity(Vec3(0.0f));
            body->setAngularVelocity(Vec3(0.0f));
        }
        ejected->setActive(true);
        ejected->transform().setPosition(port.position());
        ejected->transform().setRotation(port.rotation());
    }
    if (auto* body = ejected->get<RigidBody>()) {
        // Force and torque act along the case's own axes, so it has to be placed and turned to the
        // port first.
        body->addRelativeForce(caseForce);
        body->addRelativeTorque(caseTorque);
    }
}

} // namespace zeph
