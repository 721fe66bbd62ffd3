#include "player/playercontroller.h"

namespace zeph {

playercontroller::playercontroller(const playercontroller& other)
    : BehaviourOf<playercontroller>(other), isPauseAllAnims(other.isPauseAllAnims),
      isAnimalEscaped(other.isAnimalEscaped), Finalbulletnow(other.Finalbulletnow),
      hitpoints(other.hitpoints) {}

void playercontroller::awake() {
    Obj = this;
    onplayerdamage.subscribe([this](float damage) { DamagePlayer(damage); });
}

void playercontroller::onDestroy() {
    if (Obj == this) Obj = nullptr;
}

void playercontroller::DamagePlayer(float damage) {
    if (Finalbulletnow) return;
    hitpoints -= damage;
}

} // namespace zeph
