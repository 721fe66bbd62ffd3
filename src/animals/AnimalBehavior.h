#pragma once
// The preset of an animal, on the object above its body: how the animal starts (idle, grazing, walking,
// running...) and what it does once alarmed. It acts once, on its first frame; afterwards the body's
// AnimalController owns the animal.
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavAgent.h"

namespace zeph {

class AnimalController;

class AnimalBehavior : public BehaviourOf<AnimalBehavior> {
public:
    // The same values as AnimalController's.
    enum class AnimalAnimations {
        idle = 0,
        walk = 1,
        jump = 2,
        run = 3,
        dead = 4,
        eating = 5,
        idleLeftLeg = 6,
        attack = 7,
        directAttack = 8,
    };
    enum class BehaviourEnum { escape = 0, attack = 1, toPoint = 2, none = 3 };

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
    void onCopied(const CopyMap& map) override;

    void SetAnimalAnimation(AnimalController& animal);
    void SetAnimalBehavior(AnimalController& animal);

private:
    void trigger(const char* name);
};

} // namespace zeph
