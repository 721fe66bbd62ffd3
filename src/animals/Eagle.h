#pragma once
// Makes a bird circle: on a child of the bird's body, it turns its parent a little every frame (per frame,
// not per second) unless the bird is dead or every animal is frozen.
#include "platform/core/Engine.h"

namespace zeph {

class AnimalBehavior;
class AnimalController;

class Eagle : public BehaviourOf<Eagle> {
public:
    float rotateSpeed = 0.2f; // degrees per frame; replaced at start by the preset's
    Ref<SceneObject> parent;  // the object it turns
    Ref<AnimalBehavior> animalBehaviour;
    Ref<AnimalController> animalController;

    Eagle() = default;

    void start() override;
    void update() override;
    void references(RefList& refs) override;
};

} // namespace zeph
