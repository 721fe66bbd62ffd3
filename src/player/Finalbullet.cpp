/*
 * Drives the final bullet through flags shared by the engine callbacks. onEnable prepares the rig
 * and starts a chain of delayed calls; Enablemovenow then sets Movenow, which lets fixedUpdate fly
 * the bullet and look ahead. The ray and the trigger both end in stop(), whose Lookcharacternow
 * flag switches lateUpdate from following the bullet to watching what it struck. The flag t lets
 * update bring time back to normal. ResetEverything clears these flags, and a new flight depends
 * on that.
 */
#include "player/Finalbullet.h"

#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "level/UIcontrol.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "player/playercontroller.h"
#include "player/raycastfire.h"

#include <algorithm>

namespace zeph {

Finalbullet::Finalbullet() {
    // The names passed to callLater must match these strings, so renaming one means changing both
    // places and the copy constructor.
    bind("Enablemovenow", &Finalbullet::Enablemovenow);
    bind("EnableBlurEffect", &Finalbullet::EnableBlurEffect);
    bind("DisableBlurEffect", &Finalbullet::DisableBlurEffect);
    bind("Enabletimescalenow", &Finalbullet::Enabletimescalenow);
    bind("ResetEverything", &Finalbullet::ResetEverything);
}

// Copies only wiring and tuning; flight flags, the hidden canvases and the camera's home start at
// their defaults. A new wired field must be added to this list, or copies silently get its
// default.
Finalbullet::Finalbullet(const Finalbullet& other)
    : BehaviourOf<Finalbullet>(other), Bulletobj(other.Bulletobj), Bullettransform(other.Bullettransform),
      Followcamera(other.Followcamera), Allanimators(other.Allanimators), Allweapons(other.Allweapons),
      speed(other.speed), increaseSpeed(other.increaseSpeed), Clips(other.Clips), Source(other.Source),
      blurEffect(other.blurEffect), offset(other.offset) {
    bind("Enablemovenow", &Finalbullet::Enablemovenow);
    bind("EnableBlurEffect", &Finalbullet::EnableBlurEffect);
    bind("DisableBlurEffect", &Finalbullet::DisableBlurEffect);
    bind("Enabletimescalenow", &Finalbullet::Enabletimescalenow);
    bind("ResetEverything", &Finalbullet::ResetEverything);
}

void Finalbullet::references(RefList& refs) {
    refs.remap(Bulletobj, Bullettransform, Followcamera, Allanimators, Allweapons, Source, blurEffect);
    refs.clear(Characterobj, hiddenHud_);
}

Camera* Finalbullet::blurCamera() const {
    return blurEffect ? blurEffect.get() : Followcamera.get();
}

void Finalbullet::playClip(std::size_t index) {
    // A missing source or a short clip list just means silence, so neither has to be set up.
    if (Source && index < Clips.size()) sound::oneShot(Source.get(), Clips[index]);
}

void Finalbullet::showHud(bool shown) {
    if (shown) {
        for (Ref<Canvas>& canvas : hiddenHud_)
            if (canvas) canvas->setEnabled(true);
        hiddenHud_.clear();
        return;
    }
    const UIcontrol* hud = UIcontrol::Obj;
    // A filled hiddenHud_ means the HUD is already hidden, which makes it cheap and harmless for
    // lateUpdate to ask again every frame.
    if (!hiddenHud_.empty() || !hud) return;
    // The overlay on the HUD's own object and the canvas the controls, panels and minimap sit on.
    std::vector<const SceneObject*> parts = {&hud->object()};
    for (const Ref<SceneObject>* part : {&hud->Allcontrols, &hud->targetObj, &hud->miniMapObj})
        if (*part) parts.push_back(part->get());
    for (const SceneObject* part : parts) {
        Canvas* canvas = Canvas::rootOf(*part);
        // Skipping disabled canvases does two jobs: parts sharing one root canvas are recorded
        // once, and a canvas that was already off is not switched on when the HUD returns.
        if (!canvas || !canvas->enabled()) continue;
        canvas->setEnabled(false);
        hiddenHud_.emplace_back(canvas);
    }
}

namespace {
// A page the player must see is open over the level.
bool pageOpen() {
    const UIcontrol* hud = UIcontrol::Obj;
    if (!hud) return false;
    return hud->isLevelComplete || hud->isLevelFail || (hud->Pauseset && hud->Pauseset->activeInHierarchy());
}
} // namespace

// ---- the sequence ----

void Finalbullet::onEnable() {
    showHud(pageOpen());
    // Every flight starts from the camera's place on the rig, wherever the last one drifted to.
    if (Followcamera) {
        Transform& cam = Followcamera->transform();
        // Read only before the first flight, because afterwards the local position contains the
        // drift added by lateUpdate.
        if (!followHomeKnown_) followHome_ = cam.localPosition();
        followHomeKnown_ = true;
        cam.setLocalPosition(followHome_);
    }
    Time::setTimeScale(0.2f);
    for (auto& w : Allweapons)
        if (w) w->setActive(false);
    if (!Allweapons.empty() && Allweapons.front()) Allweapons.front()->setActive(true);
    if (!Allanimators.empty() && Allanimators.front())
        Allanimators.front()->transform().setLocalScale(Vec3(0.0f));
    if (Followcamera) Followcamera->fieldOfView = startFieldOfView;
    if (Bulletobj) Bulletobj->setKinematic(false);
    // Counted in game time, so at a scale of 0.2 the wait lasts about 1.25 s on the clock.
    callLater("Enablemovenow", 0.25f);
    if (playercontroller* body = playercontroller::Obj)
        distance = math::distance(body->transform().position(), Finalcharacterpos);
    playClip(0);
}

void Finalbullet::onDisable() {
    // Gives the HUD back however the flight ended, even when the rig is switched off midway.
    showHud(true);
}

void Finalbullet::Enablemovenow() {
    Movenow = true;
    callLater("EnableBlurEffect", 0.5f);
}

void Finalbullet::EnableBlurEffect() {
    if (Camera* cam = blurCamera()) cam->focusBlur = true;
}

void Finalbullet::DisableBlurEffect() {
    if (Camera* cam = blurCamera()) cam->focusBlur = false;
}

void Finalbullet::Enabletimescalenow() {
    Time::setTimeScale(1.0f);
}

void Finalbullet::fixedUpdate() {
    if (!Movenow) return;
    const float dt = Time::deltaTime();
    // Climbs by 0.5 per second of delta time, so going from 0.2 to 1 takes 1.6 s of it.
    Time::setTimeScale(std::min(Time::timeScale() + 0.5f * dt, 1.0f));
    const Vec3 ahead = transform().forward();
    if (Bulletobj) Bulletobj->setVelocity(ahead * speed);
    // Clamped as the lower bound first, so a short distance still leaves the bullet its least speed.
    const float grown = speed + increaseSpeed;
    // With a distance of 40 the top is 20, reached from 0.5 after 39 steps of 0.5. The velocity
    // was set above, so a new speed takes effect on the next step.
    const float top = distance * 0.5f;
    speed = grown < increaseSpeed ? increaseSpeed : (grown > top ? top : grown);

    RayHit h;
    // Nothing within reach: the view widens and the model spins once per physics step. At 0.5
    // degrees a step, going from 35 to 100 takes 130 steps.
    if (!Physics::raycast(transform().position(), ahead, h, lookAhead)) {
        if (Followcamera)
            Followcamera->fieldOfView =
                math::clamp(Followcamera->fieldOfView + increaseSpeed, minFieldOfView, maxFieldOfView);
        if (Bullettransform) Bullettransform->transform().rotate(Vec3(0.0f, 0.0f, 1.0f), 50.0f);
        return;
    }
    hit = h;
    // Movenow stays set after an impact, so later steps still get this far. This return keeps the
    // impact from being handled twice, whether the ray or the trigger stopped the bullet.
    if (Lookcharacternow) return;

    if (AnimalController* animal = raycastfire::animalOf(h)) {
        animal->DamageAnimal(animal->damageValue);
        raycastfire* firePoint = raycastfire::_instance;
        if (firePoint && firePoint->BloodPart2) {
            // Hung from the struck object's parent, so the blood follows that parent's movement.
            SceneObject& blood = Engine::get().copyOf(*firePoint->BloodPart2, h.point,
                                                      Quat(1.0f, 0.0f, 0.0f, 0.0f), h.object->parent());
            blood.transform().setPosition(h.point);
            blood.setActive(true);
        }
        playClip(1);
        hitToAnimal = true;
    } else if (raycastfire::_instance) {
        raycastfire::_instance->missFinalBulletToAnimal = true;
    }

    stop(h.object);
    // Half speed and the ramp flag hold only for a hit; on a miss ResetEverything overrides both
    // straight away.
    Time::setTimeScale(0.5f);
    t = true;
    DisableBlurEffect();
    if (!hitToAnimal) ResetEverything();
}

// Shared end of flight for ray and trigger: freezes the body, hides the model and records what
// lateUpdate should look at.
void Finalbullet::stop(SceneObject* struck) {
    if (Bulletobj) Bulletobj->setKinematic(true);
    Lookcharacternow = true;
    Characterobj = struck;
    if (Bullettransform) Bullettransform->setActive(false);
}

void Finalbullet::update() {
    if (!t) return;
    // Adds to the ramp in fixedUpdate, which goes on while Movenow is set. Together they give 0.7
    // per second, so the climb from 0.5 to 1 takes about 0.7 s of delta time.
    const float scale = Time::timeScale() + 0.2f * Time::deltaTime();
    if (scale >= 1.0f) {
        Time::setTimeScale(1.0f);
        t = false;
    } else {
        Time::setTimeScale(scale);
    }
}

void Finalbullet::lateUpdate() {
    // Checked every frame so that a page opening in mid-flight gets its canvas back, and the HUD
    // hides again once the page closes.
    showHud(pageOpen());
    if (!Followcamera) return;
    Transform& cam = Followcamera->transform();
    if (!Lookcharacternow) {
        if (Bulletobj) cam.lookAt(Bulletobj->transform().position());
        return;
    }
    if (Characterobj) cam.lookAt(Characterobj->transform().position());
    const Vec3 p = cam.localPosition();
    const float f = math::clamp(5.0f * Time::deltaTime(), 0.0f, 1.0f);
    // A steady drift, not an approach to a point: with offset 1 and a 0.02 s frame, f is 0.1 and
    // each local axis moves by 0.1. It goes on until Lookcharacternow is cleared.
    cam.setLocalPosition(p + Vec3(static_cast<float>(offset)) * f);
}

void Finalbullet::onTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    if (o.tag != "AnimalBody") return;
    Log::info("triggered to : " + o.tag);
    // The ray may have stopped the bullet already; leaving here avoids damaging the animal a
    // second time.
    if (Lookcharacternow) return;
    if (AnimalController* animal = o.getInParent<AnimalController>()) {
        animal->DamageAnimal(animal->damageValue);
        Log::info("dead trigger");
    }
    stop(&o);
}

// Safe to call without a player, level or weapon present, as each is checked first. The follow
// camera's position is left alone, since the next onEnable restores it.
void Finalbullet::ResetEverything() {
    transform().setLocalPosition(restPosition);
    if (!Allanimators.empty() && Allanimators.front())
        Allanimators.front()->transform().setLocalScale(Vec3(1.0f));
    Movenow = false;
    if (Bulletobj) Bulletobj->setVelocity(Vec3(0.0f));
    // From zero, the first step of another flight applies no velocity and then raises the speed to
    // increaseSpeed.
    speed = 0.0f;
    Time::setTimeScale(1.0f);
    if (Followcamera) Followcamera->fieldOfView = startFieldOfView;
    Characterobj = &object();
    if (Bullettransform) Bullettransform->setActive(true);
    Lookcharacternow = false;
    t = false;
    if (Bulletobj) Bulletobj->setKinematic(false);
    if (LevelsController::_instance) LevelsController::_instance->canAlertAnimal = false;
    if (raycastfire::_instance) raycastfire::_instance->firstTimeBulletFire = false;
    // Comes last, so the player body takes over with time back to normal and the flight flags
    // cleared.
    if (playercontroller::Obj) playercontroller::Obj->ResetEverything();
}

} // namespace zeph
