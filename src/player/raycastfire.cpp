/*
 * Turns the player's view and shots into effects on whatever is hit. Each frame aim casts a ray
 * from the camera, feeds the HUD and arms the body's isFinalBullet; a fire request then enters
 * that sequence if it is armed and casts its own rays from the fire point's transform.
 * applyHitZone picks one reaction per ray, with impact marks taken from two pools that start
 * fills. IsShooting is shared with the walking code, which slows the player until update clears
 * it.
 */
#include "player/raycastfire.h"

#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "level/UIcontrol.h"
#include "level/VictimBehaviour.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/Finalbullet.h"
#include "player/playercontroller.h"

#include <cmath>
#include <cstdio>

namespace zeph {

namespace {

// The rotation that turns the up axis onto a surface normal.
Quat upAlong(const Vec3& normal) {
    // A zero normal cannot be normalised without dividing by zero, so it gets no turn at all. For
    // a wall with normal (1, 0, 0) the up axis ends along x, pointing out of the wall.
    if (glm::length(normal) < 1e-5f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    return Quat(math::up(), glm::normalize(normal));
}

// A distance in whole metres as the scope shows it: 152.3 -> "152m".
std::string metres(float d) {
    char buf[32];
    // Rounding first sends halves away from zero, 152.5 to 153, where %.0f alone can print the
    // even 152.
    std::snprintf(buf, sizeof buf, "%.0fm", std::round(d));
    return buf;
}

} // namespace

raycastfire::raycastfire() {
    bind("fire", &raycastfire::fire);
    bind("AnimalAlert", &raycastfire::AnimalAlert);
}

raycastfire::raycastfire(const raycastfire& other)
    : BehaviourOf<raycastfire>(other), projectilecount(other.projectilecount),
      impactnormal(other.impactnormal), impactnormalparticle(other.impactnormalparticle),
      BloodPart2(other.BloodPart2), Cam(other.Cam), Damagevalue(other.Damagevalue),
      _UIcontrolref(other._UIcontrolref), firstTimeBulletFire(other.firstTimeBulletFire),
      missFinalBulletToAnimal(other.missFinalBulletToAnimal) {
    bind("fire", &raycastfire::fire);
    bind("AnimalAlert", &raycastfire::AnimalAlert);
}

void raycastfire::references(RefList& refs) {
    refs.remap(impactnormal, impactnormalparticle, BloodPart2, Cam, _UIcontrolref);
    refs.clear(Allbulletshots, Allbulletimpactparticle);
}

void raycastfire::awake() {
    _instance = this;
    // A shot of the previous level must not keep this level's player slowed: the timer that would end it
    // belonged to the previous fire point.
    IsShooting = false;
}

void raycastfire::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void raycastfire::start() {
    Engine& engine = Engine::get();
    const Quat none(1.0f, 0.0f, 0.0f, 0.0f);
    // The copies are made ahead and kept inactive, because inactive is what firstInactive takes as
    // free. A missing template leaves its pool empty, and shots then leave no mark of that kind.
    for (int i = 0; i < poolSize; ++i) {
        if (impactnormal) {
            SceneObject& decal = engine.copyOf(*impactnormal, Vec3(0.0f), none);
            decal.setActive(false);
            Allbulletshots.emplace_back(&decal);
        }
        if (impactnormalparticle) {
            SceneObject& particle = engine.copyOf(*impactnormalparticle, Vec3(0.0f), none);
            particle.setActive(false);
            Allbulletimpactparticle.emplace_back(&particle);
        }
    }
    if (playercontroller::Obj) Damagevalue = playercontroller::Obj->Assignweapondamagevalue;
    if (!_UIcontrolref) _UIcontrolref = UIcontrol::Obj;
    if (!Cam) Cam = Camera::main();
}

AnimalController* raycastfire::animalOf(const RayHit& h) {
    return h.object ? h.object->getInParent<AnimalController>() : nullptr;
}

bool raycastfire::infraredLevel() {
    return LevelsController::_instance && LevelsController::_instance->isInfraRedLevel;
}

bool raycastfire::lastTargetLeft() {
    // Before the referee has counted, the level's remaining count is a meaningless 0: the player body
    // wakes the level object during its own start, and the referee counts on the frame after.
    const LevelsController* level = LevelsController::_instance;
    return level && level->targetsCounted && level->remainingTargets <= 1;
}

// ---- every frame ----

void raycastfire::update() {
    aim();
    // timeval starts at the game time of the shot and is advanced here: a shot at 12.0 s ends once
    // it passes 13.5. A further shot sets both values anew, so steady fire keeps IsShooting on.
    if (IsShooting && timeval != 0.0f) {
        timeval += Time::deltaTime();
        if (timeval > Maxtimeval) {
            IsShooting = false;
            timeval = 0.0f;
        }
    }
}

void raycastfire::aim() {
    if (!Cam) return;
    const Transform& cam = Cam->transform();
    RayHit h;
    if (!Physics::raycast(cam.position(), cam.forward(), h, shotRange)) return;
    Updatehit = h;
    AnimalController* animal = animalOf(h);
    UIcontrol* hud = _UIcontrolref.get();

    if (hud) {
        if (!UIcontrol::Enablezoom) {
            if (hud->animalDetailsObj) hud->animalDetailsObj->setActive(false);
            if (hud->Crosshair)
                hud->Crosshair->color = animal ? glm::vec4(1, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
        } else if (animal) {
            animal->distance = math::distance(transform().position(), animal->transform().position());
            if (hud->animalDetailsObj) hud->animalDetailsObj->setActive(true);
            if (hud->animalNameTxt) hud->animalNameTxt->text = animal->_name;
            if (hud->animalDistanceTxt) hud->animalDistanceTxt->text = metres(animal->distance);
        } else if (hud->animalDetailsObj) {
            hud->animalDetailsObj->setActive(false);
        }
    }

    // Aiming at something other than an animal disarms the final bullet; an animal arms it only
    // when the count says that no more than one target is left.
    if (playercontroller* body = playercontroller::Obj) {
        if (!animal)
            body->isFinalBullet = false;
        else if (lastTargetLeft())
            body->isFinalBullet = true;
    }
}

// ---- the shot ----

void raycastfire::fire() {
    // Comes before the rays so that Finalbulletnow and the pause of the animals are already set
    // when a hit takes effect. Without an armed isFinalBullet the call does nothing.
    if (playercontroller::Obj) playercontroller::Obj->Enablefinalbulletnow();
    // The rays share one origin and direction, so there is no spread: 3 rays with Damagevalue 50
    // on one animal's body ask for 150 in all.
    for (int i = 0; i < projectilecount; ++i)
        shotRay();
    IsShooting = true;
    timeval = static_cast<float>(Time::time());
    Maxtimeval = timeval + 1.5f;
}

void raycastfire::shotRay() {
    // The fire point may have moved with the camera since the last physics step.
    Physics::syncTransforms();
    RayHit h;
    if (Physics::raycast(transform().position(), transform().forward(), h, shotRange)) {
        hit = h;
        applyHitZone(h);
    }
    LevelsController* level = LevelsController::_instance;
    // Hit or miss, the first shot raises the alarm where the level allows it. AnimalAlert clears
    // firstTimeBulletFire, so further rays and shots skip this.
    if (firstTimeBulletFire && level && level->canAlertAnimal) AnimalAlert();
}

void raycastfire::applyHitZone(const RayHit& h) {
    SceneObject& zone = h.collider->object(); // the collider's own object
    SceneObject* struck = h.object;           // the body's object, or the collider's
    AnimalController* animal = animalOf(h);
    UIcontrol* hud = _UIcontrolref.get();
    const bool infrared = infraredLevel();

    // The first matching test wins, so the order counts: a collider tagged Head on a body tagged
    // AnimalBody costs the animal's own damageValue and not the gun's. In infrared levels both of
    // those tests are off, and Lungs is the zone that damages an animal.
    if (zone.tag == "Head" && !infrared) {
        if (animal) animal->DamageAnimal(animal->damageValue);
        if (hud) hud->ShootTextHelp("HeadShot", 2.0f);
        bloodSpray(h);
    } else if (zone.layer == bloodLayer) {
        bloodSpray(h);
    } else if (struck->tag == "HitBox") {
        bloodSpray(h);
        Finalbullet::Finalcharacterpos = struck->root().transform().position();
        // The new name no longer matches, so a later hit on this object does not switch the
        // headshot sign on again.
        if (struck->name == "NeckHead") {
            if (hud && hud->Headshotobj) hud->Headshotobj->setActive(true);
            struck->name = "NeckHeadshot";
        }
    } else if (struck->tag == "AnimalBody" && !infrared) {
        if (animal && !missFinalBulletToAnimal) animal->DamageAnimal(static_cast<float>(Damagevalue));
        if (BloodPart2)
            Engine::get()
                .copyOf(*BloodPart2, h.point, Quat(1.0f, 0.0f, 0.0f, 0.0f), struck->parent())
                .setActive(true);
    } else if (struck->tag == "Lungs" && infrared) {
        Log::info("damange value :" + std::to_string(Damagevalue));
        if (animal) animal->DamageAnimal(static_cast<float>(Damagevalue));
        if (hud) hud->ShootTextHelp("Lung Shot", 2.0f);
        bloodSpray(h);
    } else if (zone.tag == "Victim") {
        Log::info("Hit to victim");
        // The victim's death belongs to the rescue levels; it answers the named request when it has one.
        if (VictimBehaviour::_instance) VictimBehaviour::_instance->object().send("VictimDead");
        if (hud) hud->ShootTextHelp2("You Killed Victim.", 2.0f);
    } else if (struck->tag == "Untagged") {
        const Quat turn = upAlong(h.normal);
        // One mark is taken from each pool; with no inactive one left the result is null and that
        // mark is left out.
        for (SceneObject* mark : {Poolimpactobjs(), Poolimpactparticles()}) {
            if (!mark) continue;
            mark->setActive(true);
            mark->transform().setPosition(h.point);
            mark->transform().setRotation(turn);
        }
    }
}

void raycastfire::bloodSpray(const RayHit& h) {
    // Templates are kept inactive in the scene; their copies show.
    if (BloodPart2) Engine::get().copyOf(*BloodPart2, h.point, upAlong(h.normal)).setActive(true);
}

void raycastfire::AnimalAlert() {
    for (auto* animal : Engine::get().findAll<AnimalController>()) {
        // Without this test a dead animal would be given the run animation.
        if (animal->isDead || animal->isEagle) continue;
        animal->animalAnim = AnimalController::AnimalAnimations::run;
        animal->SetAnimalAnimation();
        animal->checkAnimalBehaviour = true;
    }
    firstTimeBulletFire = false;
}

// ---- pools ----

SceneObject* raycastfire::firstInactive(const std::vector<Ref<SceneObject>>& pool) {
    // The search reserves nothing: the caller must activate the object, or the next call returns
    // the same one.
    for (const auto& o : pool)
        if (o && !o->activeSelf()) return o.get();
    return nullptr;
}

SceneObject* raycastfire::Poolimpactobjs() {
    return firstInactive(Allbulletshots);
}

SceneObject* raycastfire::Poolimpactparticles() {
    return firstInactive(Allbulletimpactparticle);
}

} // namespace zeph
