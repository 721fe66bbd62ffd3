#pragma once
// The preset of an animal, on the object above its body: how the animal starts (idle, grazing, walking,
// running...) and what it does once alarmed. It acts once, on its first frame; afterwards the body's
// AnimalController owns the animal.
#include "animals/AnimalController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavAgent.h"

namespace zeph {

class AnimalBehavior : public BehaviourOf<AnimalBehavior> {
public:
    // The preset speaks of its animal in the controller's own states and goals.
    using AnimalAnimations = AnimalController::AnimalAnimations;
    using BehaviourEnum = AnimalController::BehaviourEnum;

    Ref<AnimalController> animalController; // the body's controller (found below when left empty)
    AnimalAnimations animalAnim = AnimalAnimations::idle; // start animation
    BehaviourEnum behaviourenum = BehaviourEnum::escape;  // goal once alarmed
    Ref<Animator> myAnimator;                             // the body's, found at start
    Ref<NavAgent> myAgent;                                // the body's, found at start
    Ref<SceneObject> escapePosition;
    Ref<SceneObject> toPoint;
    bool isTarget = true;      // counts for the level
    float rotateSpeed = 0.15f; // turn of a circling bird, degrees per frame

    AnimalBehavior() = default;

    void start() override;
    void references(RefList& refs) override;

    void SetAnimalAnimation(AnimalController& animal);
    void SetAnimalBehavior(AnimalController& animal);

private:
    void trigger(const char* name);
};

} // namespace zeph
