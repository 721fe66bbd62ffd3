#include "app/DemoHunter.h"

#include "animals/AnimalController.h"
#include "level/UIcontrol.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/playercontroller.h"

#include <limits>

namespace zeph {

void DemoHunter::start() { callRepeating("Shoot", firstShotAfter, shotInterval); }

AnimalController* DemoHunter::pickTarget(const Vec3& eye) const {
    AnimalController* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (auto* a : object().engine().findAll<AnimalController>()) {
        if (a->isDead) continue;
        float d = math::distance(eye, a->transform().position());
        if (d > range) continue;
        bool threat = a->checkAnimalBehaviour && a->behaviourenum == AnimalController::BehaviourEnum::attack;
        if (!threat && !a->isTarget) continue;
        float score = threat ? d - 1000.0f : d;
        if (score < bestScore) {
            bestScore = score;
            best = a;
        }
    }
    return best;
}

void DemoHunter::Shoot() {
    if (UIcontrol::Obj && (UIcontrol::Obj->isLevelComplete || UIcontrol::Obj->isLevelFail)) return;
    auto* player = playercontroller::Obj;
    if (!player) return;
    Vec3 eye = player->transform().position() + Vec3(0.0f, eyeHeight, 0.0f);
    AnimalController* a = pickTarget(eye);
    if (!a) return;
    Vec3 aimAt = a->transform().position() + Vec3(0.0f, 0.8f, 0.0f);
    ++shots;
    RayHit hit;
    std::string result = "missed";
    if (Physics::raycast(eye, aimAt - eye, hit, range)) {
        const std::string& zone = hit.collider->object().tag;
        AnimalController* struck = hit.object ? hit.object->getInParent<AnimalController>() : nullptr;
        if (!struck && hit.collider) struck = hit.collider->object().getInParent<AnimalController>();
        if (struck && (zone == "Head" || zone == "AnimalBody" || zone == "HitBox")) {
            ++hits;
            result = "hit " + struck->_name + " (" + zone + ")";
            struck->DamageAnimal(zone == "Head" ? struck->damageValue : damage);
        } else {
            result = "hit " + hit.collider->object().name;
        }
    }
    std::fprintf(out, "[%7.2f s] shot at %s, %d m: %s\n", Time::time(), a->_name.c_str(),
                 static_cast<int>(math::distance(eye, aimAt)), result.c_str());
}

} // namespace zeph
