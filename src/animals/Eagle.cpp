#include "animals/Eagle.h"

#include "animals/AnimalBehavior.h"
#include "animals/AnimalController.h"
#include "platform/core/RefList.h"
#include "player/playercontroller.h"

namespace zeph {

void Eagle::references(RefList& refs) {
    refs.remap(parent, animalBehaviour, animalController);
}

void Eagle::start() {
    parent = object().parent();
    animalBehaviour = object().getInParent<AnimalBehavior>();
    animalController = object().getInParent<AnimalController>();
    if (animalBehaviour) rotateSpeed = animalBehaviour->rotateSpeed;
}

void Eagle::update() {
    if (playercontroller::Obj && playercontroller::Obj->isPauseAllAnims) return;
    if (animalController && animalController->isDead) return;
    if (!parent) return;
    // The x and z parts of the bird's rotation quaternion (0 for a bird flying level) keep it banking.
    const Quat q = transform().rotation();
    parent->transform().rotate(Vec3(q.x, rotateSpeed, q.z));
}

} // namespace zeph
