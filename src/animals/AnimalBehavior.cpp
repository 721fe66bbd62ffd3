/*
 * Passes a preset's settings down to the controller on the body below it. Start finds that
 * controller, activates its body and looks up the animator and agent, which must come before the
 * opening animation because that step uses both. The goal is copied last, still within the same
 * call. Without a controller nothing is set up.
 */
#include "animals/AnimalBehavior.h"

#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"

namespace zeph {

void AnimalBehavior::references(RefList& refs) {
    refs.remap(animalController, myAnimator, myAgent, escapePosition, toPoint);
}

void AnimalBehavior::start() {
    if (!animalController) animalController = object().getInChildren<AnimalController>(true);
    AnimalController* animal = animalController.get();
    if (!animal) {
        Log::warning("animal preset " + object().name + " has no body");
        return;
    }
    // Activating the body creates its controller, which takes isTarget from here.
    animal->object().setActive(true);
    // The controller's own start copies this again along with toPoint; until then it has the value
    // from here.
    animal->escapePosition = escapePosition;
    myAnimator = animal->object().getInChildren<Animator>(true);
    myAgent = animal->myAgent ? animal->myAgent.get() : animal->object().get<NavAgent>();
    SetAnimalAnimation(*animal);
    SetAnimalBehavior(*animal);
}

void AnimalBehavior::SetAnimalAnimation(AnimalController& animal) {
    switch (animalAnim) {
    case AnimalAnimations::idle:
        trigger("Idle");
        break;
    case AnimalAnimations::jump:
        trigger("Jump");
        break;
    case AnimalAnimations::eating:
        trigger("Eat");
        break;
    case AnimalAnimations::idleLeftLeg:
        trigger("IdleLeftLeg");
        break;
    case AnimalAnimations::walk:
        trigger("Walk");
        // One call is enough: RoamBehaviour reschedules itself while the body is active and its
        // agent enabled.
        animal.callLater("RoamBehaviour", 1.0f);
        break;
    case AnimalAnimations::run:
    case AnimalAnimations::directAttack: {
        trigger("Run");
        if (myAgent) myAgent->speed = animal.runSpeed;
        const bool runningLoop =
            LevelsController::_instance && LevelsController::_instance->isRunningLoopLevel;
        // A non-target outside a running loop gets random goals, renewed every second by
        // RandomRun; the others are marked as alarmed at once.
        if (!runningLoop && !animal.isTarget)
            animal.RandomRun();
        else
            animal.checkAnimalBehaviour = true; // pursues its goal from the first frame
        break;
    }
    case AnimalAnimations::dead:
        trigger("Dead");
        Log::info(" animal dead animation ______________");
        break;
    case AnimalAnimations::attack:
        if (!animal.isDead) trigger("Attack");
        break;
    }
}

void AnimalBehavior::SetAnimalBehavior(AnimalController& animal) {
    const int goal = static_cast<int>(behaviourenum);
    // Only 0 to 3 name a goal: 2 becomes toPoint, while 4 would leave the controller's own goal as
    // it was.
    if (goal >= 0 && goal <= 3) animal.behaviourenum = static_cast<AnimalController::BehaviourEnum>(goal);
}

void AnimalBehavior::trigger(const char* name) {
    if (myAnimator) myAnimator->setTrigger(name);
}

} // namespace zeph
