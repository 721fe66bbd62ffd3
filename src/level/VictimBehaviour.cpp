#include "level/VictimBehaviour.h"

#include "platform/animation/Animator.h"
#include "platform/core/CopyMap.h"

namespace zeph {

VictimBehaviour::VictimBehaviour() {
    bind("VictimDead", &VictimBehaviour::VictimDead);
}

void VictimBehaviour::awake() {
    _instance = this;
}
// Calls for help, biting and health come next.
void VictimBehaviour::start() {}
void VictimBehaviour::update() {}
void VictimBehaviour::onDestroy() {
    if (_instance == this) _instance = nullptr;
}
void VictimBehaviour::onTriggerEnter(Collider&) {}
void VictimBehaviour::onTriggerExit(Collider&) {}
void VictimBehaviour::onCopied(const CopyMap& map) {
    map.remap(filler);
    map.remap(helpText);
    map.remap(victim);
    map.remap(victimAnim);
}
void VictimBehaviour::VictimDead() {}

} // namespace zeph
