#include "animals/AnimalController.h"

#include "animals/ActivateWithDelay.h"
#include "animals/AnimalBehavior.h"
#include "level/LevelsController.h"
#include "level/MiniMapController.h"
#include "level/UIcontrol.h"
#include "level/VictimBehaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RefList.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "player/playercontroller.h"

#include <limits>

namespace zeph {

namespace {

bool runningLoopLevel() {
    return LevelsController::_instance && LevelsController::_instance->isRunningLoopLevel;
}
bool saveVictimLevel() {
    return LevelsController::_instance && LevelsController::_instance->isSaveVictimLevel;
}
bool infraRedLevel() {
    return LevelsController::_instance && LevelsController::_instance->isInfraRedLevel;
}
bool levelFailed() {
    return UIcontrol::Obj && UIcontrol::Obj->isLevelFail;
}
bool levelComplete() {
    return UIcontrol::Obj && UIcontrol::Obj->isLevelComplete;
}

// The walkable point nearest a random point inside a sphere around `centre`.
bool randomWalkablePoint(const Vec3& centre, float radius, float snapDistance, Vec3& out) {
    return NavMesh::get().samplePosition(centre + Random::insideUnitSphere() * radius, snapDistance, out);
}

void showOnce(SceneObject* o, bool show) {
    if (o && o->activeSelf() != show) o->setActive(show);
}

} // namespace

AnimalController::AnimalController() {
    bind("SetAnimalAnimation", &AnimalController::SetAnimalAnimation);
    bind("SetDestinatn", &AnimalController::SetDestinatn);
    bind("ChangeToInfreredMode", &AnimalController::ChangeToInfreredMode);
    bind("ChangeToNormalMode", &AnimalController::ChangeToNormalMode);
    bind("RoamBehaviour", &AnimalController::RoamBehaviour);
    bind("RandomRun", &AnimalController::RandomRun);
    bind("CheckDistance_Escape", &AnimalController::CheckDistance_Escape);
    bind("CheckDistance_RunToPoint", &AnimalController::CheckDistance_RunToPoint);
    bind("CheckDistance_Attack", &AnimalController::CheckDistance_Attack);
    bind("AttackAnimation", &AnimalController::AttackAnimation);
    bind("DamagePlayer", &AnimalController::DamagePlayer);
    bind("RemoveThisObj", &AnimalController::RemoveThisObj);
    bind("SetEagle", &AnimalController::SetEagle);
    bind("Dead", &AnimalController::Dead);
}

void AnimalController::references(RefList& refs) {
    refs.remap(animalBehavior, myAgent, myPlayer, escapePosition, runToPoint, myAnimator, lungs, deathEffect,
               runningEffect, deathSound, render, allColliders);
    // The icon belongs to the original; the copy makes its own at start.
    refs.clear(alertImg);
}

// ---- creation and start ----

void AnimalController::awake() {
    if (SceneObject* parent = object().parent()) animalBehavior = parent->getInParent<AnimalBehavior>();
    if (animalBehavior) isTarget = animalBehavior->isTarget;
    // The preset may drive the body before the body's own start.
    if (!myAgent) myAgent = object().get<NavAgent>();
    if (!myAnimator) myAnimator = object().getInChildren<Animator>(true);
}

void AnimalController::start() {
    if (animalBehavior) {
        runToPoint = animalBehavior->toPoint;
        escapePosition = animalBehavior->escapePosition;
    }
    if (myAgent) agentSpeed = myAgent->speed;
    if (playercontroller::Obj) myPlayer = &playercontroller::Obj->object();
    myAnimator = object().getInChildren<Animator>(true);
    if (myAnimator) myAnimator->applyRootMotion = true;
    render = object().getInChildren<Renderer>(true);
    if (render) animalShader = render->material.shader;
    if (lungs && lungs->activeSelf()) lungs->setActive(false);

    allColliders.clear();
    for (auto* c : object().getAllInChildren<Collider>())
        allColliders.emplace_back(c);
    // In an infrared level an animal can only be hit through the infrared view.
    if (infraRedLevel()) setColliders(false);

    UIcontrol* hud = UIcontrol::Obj;
    if (hud && hud->alertImg && hud->alertImgParent) {
        SceneObject& icon = Engine::get().copyOf(*hud->alertImg, hud->alertImgParent.get());
        icon.transform().setLocalPosition(Vec3(0.0f));
        icon.transform().setLocalScale(Vec3(1.0f));
        icon.setActive(false);
        alertImg = &icon;
    }
    callLater("SetEagle", 0.3f);
    if (runningEffect) {
        if (hud && hud->runningParticle) {
            SceneObject& dust = Engine::get().copyOf(*hud->runningParticle, runningEffect.get());
            dust.transform().setLocalPosition(Vec3(0.0f));
            dust.transform().setLocalScale(Vec3(1.0f));
            dust.setActive(true);
        }
        runningEffect->setActive(false);
    }
}

// ---- every frame ----

void AnimalController::update() {
    playercontroller* player = playercontroller::Obj;
    if (player && player->isPauseAllAnims) {
        // Frozen while the final bullet flies. The speeds are not restored afterwards: the freeze only
        // happens for the level's last kill.
        transform().setLocalPosition(currentPos);
        if (myAnimator) myAnimator->speed = 0.0f;
        if (myAgent) {
            myAgent->speed = 0.0f;
            myAgent->angularSpeed = 0.0f;
        }
        return;
    }
    currentPos = transform().localPosition();
    if (checkAnimalBehaviour && !saveVictimLevel()) pursueGoal();
    if (!isDead) proximityAlarm();
    if (isDead && VictimBehaviour::_instance) VictimBehaviour::_instance->isAttacking = false;
}

bool AnimalController::chasingPlayer() const {
    return checkAnimalBehaviour && !saveVictimLevel() &&
           (behaviourenum == BehaviourEnum::attack || animalAnim == AnimalAnimations::directAttack);
}

// Each branch schedules its check again every frame, so the check runs every frame, 0.8 s (0.5 s) behind.
void AnimalController::pursueGoal() {
    if (chasingPlayer()) {
        if (SceneObject* body = myPlayer.get(); body && agentEnabled()) {
            SceneObject* eye = body->child(0);
            myAgent->setDestination((eye ? eye : body)->transform().position());
        }
        callLater("CheckDistance_Attack", 0.8f);
        cancelCalls("RoamBehaviour");
    } else if (behaviourenum == BehaviourEnum::toPoint) {
        callLater("CheckDistance_RunToPoint", 0.8f);
        if (runToPoint && agentEnabled()) myAgent->setDestination(runToPoint->transform().position());
    } else if (behaviourenum == BehaviourEnum::escape) {
        callLater("CheckDistance_Escape", 0.5f);
        if (escapePosition && agentEnabled()) myAgent->setDestination(escapePosition->transform().position());
        cancelCalls("RoamBehaviour");
    }
}

void AnimalController::proximityAlarm() {
    SceneObject* body = myPlayer.get();
    if (!body) return;
    distance = math::distance(transform().position(), body->transform().position());
    showOnce(alertImg.get(), distance <= static_cast<float>(showAlertDistance + 10));
    if (distance <= static_cast<float>(showAlertDistance) && !isA) {
        animalAnim = AnimalAnimations::run;
        SetAnimalAnimation();
        checkAnimalBehaviour = true;
        isA = true;
    }
    if (distance > static_cast<float>(showAlertDistance)) isA = false;
}

// ---- states ----

void AnimalController::SetAnimalAnimation() {
    switch (animalAnim) {
    case AnimalAnimations::run:
    case AnimalAnimations::directAttack:
        trigger("Run");
        if (runningEffect) runningEffect->setActive(true);
        if (myAgent) myAgent->speed = runSpeed;
        if (runningLoopLevel() || isTarget) {
            callLater("SetDestinatn", 2.0f);
        } else {
            // One random run at a time: a later alarm restarts it instead of adding a second one.
            cancelCalls("RandomRun");
            callLater("RandomRun", 0.5f);
        }
        break;
    case AnimalAnimations::dead:
        trigger("Dead");
        if (myAnimator) myAnimator->speed = 1.0f;
        if (isEagle) {
            // A shot bird drops out of the sky, turning belly up.
            if (!object().get<RigidBody>()) object().add<RigidBody>();
            if (myAnimator) myAnimator->setEnabled(false);
            if (myAgent) myAgent->setEnabled(false);
            Tween::rotate(object(), {270.0f, 180.0f, 180.0f}, 3.0f).ease(Ease::linear);
        }
        break;
    case AnimalAnimations::attack:
        if (!isDead) trigger("Attack");
        break;
    default:
        break;
    }
}

void AnimalController::SetDestinatn() {
    checkAnimalBehaviour = true;
}

void AnimalController::Dead() {
    animalAnim = AnimalAnimations::dead;
    SetAnimalAnimation();
    isDead = false;
}

// ---- moving about ----

void AnimalController::RoamBehaviour() {
    if (!object().activeInHierarchy() || !agentEnabled()) return;
    if (myAgent->remainingDistance() < 5.0f) {
        myAgent->speed = walkSpeed;
        Vec3 goal;
        if (randomWalkablePoint(transform().position(), roamRadious, roamRadious, goal))
            myAgent->setDestination(goal);
    }
    const float toPlayer = myPlayer ? math::distance(transform().position(), myPlayer->transform().position())
                                    : std::numeric_limits<float>::infinity();
    callLater("RoamBehaviour", toPlayer <= 15.0f ? 0.0f : 1.0f);
}

void AnimalController::RandomRun() {
    if (!object().activeInHierarchy()) return;
    // A charging animal's agent belongs to the chase. A random goal would be what the bite check measures
    // (a bite from far off, then the bite dropped), and the run speed a bite zeroes would pin the animal
    // where it stands once the player steps back.
    if (!chasingPlayer()) {
        if (myAgent) myAgent->speed = runSpeed;
        Vec3 goal;
        if (agentEnabled() && randomWalkablePoint(transform().position(), 50.0f, 100.0f, goal))
            myAgent->setDestination(goal);
    }
    callLater("RandomRun", 1.0f);
}

// ---- goal checks ----

void AnimalController::CheckDistance_Escape() {
    playercontroller* player = playercontroller::Obj;
    if (player && player->isAnimalEscaped) return;
    if (!isTarget || !agentEnabled() || !object().activeInHierarchy() || isDead || levelFailed()) return;
    if (!escapePosition) return;
    const float left = remainingDistance();
    if (left > 5.0f) return;
    Log::info(_name + " escaped, distance : " + std::to_string(left));
    if (UIcontrol* hud = UIcontrol::Obj) {
        hud->ShootTextHelp(" Animal Escaped. ", 2.0f);
        hud->callLater("ShowLevelFail", 2.1f);
    }
    checkAnimalBehaviour = false;
    if (player) player->isAnimalEscaped = true;
}

void AnimalController::CheckDistance_RunToPoint() {
    if (!object().activeInHierarchy() || isDead || levelFailed()) return;
    if (remainingDistance() > 5.0f) return;
    // Back to the entrance, out of play until the looping activator brings it in again.
    if (auto* loop = Engine::get().findFirst<ActivateWithDelay>(); loop && loop->spwanPoint)
        transform().setPosition(loop->spwanPoint->transform().position());
    if (SceneObject* preset = object().parent()) preset->setActive(false);
}

void AnimalController::CheckDistance_Attack() {
    const bool alive = !isDead;
    const bool active = object().activeInHierarchy();
    const float left = remainingDistance();
    const auto reach = static_cast<float>(attackToPlayerInDistance);
    if (alive && active && left <= reach && !isAttacking && !levelFailed() && !levelComplete()) {
        Log::info(_name + " attacks the player");
        if (myAgent) myAgent->speed = 0.0f;
        runSpeedBeforeBite_ = runSpeed;
        runSpeed = 0.0f;
        isAttacking = true;
        AttackAnimation();
        if (playercontroller* player = playercontroller::Obj) player->onplayerdamage.raise(1.0f);
        return;
    }
    if (alive && active && left >= reach && isAttacking) {
        isAttacking = false;
        cancelCalls("DamagePlayer");
        // The run speed was zeroed only for the bite; left at 0, the next alarm (coming within the alarm
        // radius again, a wave's first shot) would stop the animal for good.
        runSpeed = runSpeedBeforeBite_;
        animalAnim = AnimalAnimations::run;
        SetAnimalAnimation();
        if (myAgent) myAgent->speed = agentSpeed;
        return;
    }
    if (alive) return;
    // Dead: its own bite is over; every other animal can still bite. The check keeps running until the
    // body goes, so say it once.
    cancelCalls("DamagePlayer");
    if (!biteEndLogged_) Log::info("Player Damage");
    biteEndLogged_ = true;
}

void AnimalController::AttackAnimation() {
    animalAnim = AnimalAnimations::attack;
    SetAnimalAnimation();
    if (Camera* cam = Camera::main()) {
        Vec3 face = cam->transform().position();
        face.y = transform().position().y;
        if (math::distance(face, transform().position()) > 1e-3f) transform().lookAt(face);
    }
    callRepeating("DamagePlayer", 1.0f, 1.0f);
}

void AnimalController::DamagePlayer() {
    if (playercontroller* player = playercontroller::Obj) player->onplayerdamage.raise(DamageToPlayer());
}

// ---- death ----

void AnimalController::DamageAnimal(float damageVal) {
    if (isDead) return;
    damageValue -= damageVal;
    if (damageValue > 0.0f) return;

    isDead = true;
    MiniMapController::RemoveMapObject(object());
    showOnce(alertImg.get(), false);
    setColliders(false);
    // A dead animal neither bites nor roams on.
    cancelCalls("DamagePlayer");
    cancelCalls("RoamBehaviour");
    if (object().activeInHierarchy()) startRoutine(deathRoutine());
    if (myAgent) myAgent->speed = 0.0f;
    runSpeed = 0.0f;
    if (playercontroller* player = playercontroller::Obj) player->isPauseAllAnims = false;
    animalAnim = AnimalAnimations::dead;
    SetAnimalAnimation();
    if (isTarget && LevelsController::_instance) LevelsController::_instance->RemoveCurrentAnimalFromList();
    Time::setTimeScale(1.0f);
    callLater("RemoveThisObj", 3.6f);
}

Routine AnimalController::deathRoutine() {
    co_await wait(0.2f);
    // The cry is heard only on the final bullet's kill.
    if (playercontroller* player = playercontroller::Obj; player && player->Finalbulletnow && deathSound)
        deathSound->play();
    co_await wait(0.5f);
    if (deathEffect) deathEffect->setActive(true);
}

void AnimalController::RemoveThisObj() {
    object().setActive(false);
}

void AnimalController::SetEagle() {
    isEagle = object().name == "Eagle";
}

// ---- infrared view ----

void AnimalController::ChangeToInfreredMode() {
    if (Camera* cam = Camera::main()) cam->posterize = cam->thermal = true;
    if (render) render->material.shader = infraredShader;
    setColliders(false);
    if (lungs) lungs->setActive(true);
}

void AnimalController::ChangeToNormalMode() {
    if (Camera* cam = Camera::main()) cam->posterize = cam->thermal = false;
    if (render) render->material.shader = animalShader;
    setColliders(true);
    if (lungs) lungs->setActive(false);
    if (UIcontrol* hud = UIcontrol::Obj) {
        if (hud->watchVideoFillerBtn) hud->watchVideoFillerBtn->setActive(true);
        if (hud->arrowObj) hud->arrowObj->setActive(true);
    }
}

// ---- helpers ----

void AnimalController::setColliders(bool enabled) {
    for (auto& c : allColliders)
        if (c) c->setEnabled(enabled);
}

void AnimalController::trigger(const char* name) {
    if (!myAnimator) myAnimator = object().getInChildren<Animator>(true);
    if (myAnimator) myAnimator->setTrigger(name);
}

bool AnimalController::agentEnabled() const {
    return myAgent && myAgent->enabled();
}

float AnimalController::remainingDistance() const {
    // Without a path (no agent, no goal, or no way there) the animal has not arrived anywhere; the agent
    // reads 0 then, which would pass for arrival.
    if (!myAgent || !myAgent->hasPath()) return std::numeric_limits<float>::infinity();
    return myAgent->remainingDistance();
}

} // namespace zeph
