/*
 * Fires and reloads a gun whose pace is kept by one animator integer, AnimCount. fire goes ahead
 * only at 0 and sets 1, reload sets 2, and the delayed ReloadClip and AnimExit carry it through 3
 * and back to 0. The frame loop, aiming and ammunition counting stay in genericShooter, which
 * calls the overrides here.
 */
#include "player/GenericShooter_Assault.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "player/raycastfire.h"

namespace zeph {

GenericShooter_Assault::GenericShooter_Assault() {
    // The weapon camera eases faster, the model aims twice as fast, and the view swap leaves the hands and
    // the scope overlay alone.
    rates_ = Rates{5.0f, 2.0f, false};
    bind("AnimExit", &GenericShooter_Assault::AnimExit);
    bind("ReloadClip", &GenericShooter_Assault::ReloadClip);
}

GenericShooter_Assault::GenericShooter_Assault(const GenericShooter_Assault& other)
    : BehaviourOf<GenericShooter_Assault, genericShooter>(other) {
    bind("AnimExit", &GenericShooter_Assault::AnimExit);
    bind("ReloadClip", &GenericShooter_Assault::ReloadClip);
}

// Sets this class's own myScript and leaves genericShooter's alone, so code looking for the held
// gun has to check both pointers.
void GenericShooter_Assault::publish(bool on) {
    if (on)
        myScript = this;
    else if (myScript == this)
        myScript = nullptr;
}

void GenericShooter_Assault::setAnimCount(int value) {
    if (auto* anim = object().get<Animator>()) anim->setInteger("AnimCount", value);
}

int GenericShooter_Assault::animCount() const {
    auto* anim = object().get<Animator>();
    return anim ? anim->getInteger("AnimCount") : 0;
}

void GenericShooter_Assault::start() {
    setAnimCount(0);
    onstart();
    if (muzzle) muzzle->setActive(false);
}

void GenericShooter_Assault::onstart() {
    prepareToReady();
    setAnimCount(0);
    if (isreloading) {
        reload();
        return;
    }
    showReady();
    canfire = true;
}

void GenericShooter_Assault::fire() {
    if (animCount() != 0) return;
    Log::info("Fire :");
    Is_ReadyShoot = false;
    callLater("OnShoot", DelayForShoot);
    if (muzzle && !muzzle->activeSelf()) muzzle->setActive(true);
    if (rayfirer) rayfirer->send("fire");
    playFireSound();
    setAnimCount(1);
    currentammo -= 1;
    ejectCase(shellejectdelay);
    // The last round goes straight into reload and skips the AnimExit below, which would otherwise
    // put AnimCount back to 0 after 0.1 s, inside the reload's first part.
    if (currentammo <= 0) {
        Is_Fire = false;
        reload();
        return;
    }
    callLater("AnimExit", shotTime);
}

void GenericShooter_Assault::reload() {
    reloadGates(reloadGateTime, magazineHiddenTime);
    if (myAudioSource) myAudioSource->volume = 1.0f;
    sound::play(myAudioSource.get(), reloadSound, 1.0f, audioTime);
    setAnimCount(2);
    // ReloadClip queues the closing AnimExit itself, so the two parts run one after the other:
    // 0.75 s, then 1 s.
    callLater("ReloadClip", reloadFirstPart);
    currentammo = takeRounds();
    tutorialStep();
}

void GenericShooter_Assault::AnimExit() {
    setAnimCount(0);
}

void GenericShooter_Assault::ReloadClip() {
    setAnimCount(3);
    callLater("AnimExit", reloadSecondPart);
}

} // namespace zeph
