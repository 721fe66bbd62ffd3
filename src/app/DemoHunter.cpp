/*
 * Shoots animals without a weapon: a repeating timer calls Shoot for ordinary targets, while
 * update() looks for a biting animal every frame and answers it between the timer's turns. Both go
 * through shootAt, which has pickTarget choose an animal by ray and then applies the damage
 * directly. The zone string travels along with the choice, naming the part hit or, when there is
 * no target, what stood in the way.
 */
#include "app/DemoHunter.h"

#include "animals/AnimalController.h"
#include "level/UIcontrol.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/playercontroller.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zeph {

void DemoHunter::start() {
    callRepeating("Shoot", firstShotAfter, shotInterval);
}

void DemoHunter::update() {
    // Leaves at least half a second between a shot and the next answer to a bite. lastShot_ starts
    // at -1, so the check already passes at time 0.
    if (Time::time() - lastShot_ < 0.5) return;
    for (auto* a : object().engine().findAll<AnimalController>())
        if (a->isAttacking && !a->isDead) {
            shootAt(true);
            return;
        }
}

namespace {
// The animal a ray from the eye toward `at` meets first, with the zone it meets; null when scenery is in the
// way.
AnimalController* firstAnimalAlong(const Vec3& eye, const Vec3& at, float range, std::string& zone) {
    RayHit hit;
    if (!Physics::raycast(eye, at - eye, hit, range)) return nullptr;
    // Set before the tag is judged, so after a null result it may name scenery; pickTarget
    // overwrites it in that case.
    zone = hit.collider->object().tag;
    if (zone != "Head" && zone != "AnimalBody" && zone != "HitBox") return nullptr;
    if (hit.object)
        if (auto* a = hit.object->getInParent<AnimalController>()) return a;
    return hit.collider->object().getInParent<AnimalController>();
}
} // namespace

AnimalController* DemoHunter::pickTarget(const Vec3& eye, std::string& zone, bool threatsOnly) const {
    // Attackers that come for the player first, then targets by distance; only what the ray can reach.
    std::vector<std::pair<float, AnimalController*>> candidates;
    for (auto* a : object().engine().findAll<AnimalController>()) {
        if (a->isDead) continue;
        float d = math::distance(eye, a->transform().position());
        if (d > range) continue;
        // The hunter turns on an attacker once it bites; until then it keeps to the targets.
        bool threat = a->isAttacking;
        if (!threat && (!a->isTarget || threatsOnly)) continue;
        // Taking 1000 off puts attackers ahead of targets while range stays below 1000: one at 150
        // m scores -850 and beats a target at 5 m. Among themselves, attackers still sort by
        // distance.
        candidates.push_back({threat ? d - 1000.0f : d, a});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [score, a] : candidates) {
        Vec3 base = a->transform().position();
        // Three heights above the animal's base are tried, so one half hidden can still be hit.
        // Another animal met first doesn't count, as the result must be this very candidate.
        for (float h : {0.8f, 1.3f, 0.4f})
            if (firstAnimalAlong(eye, base + Vec3(0.0f, h, 0.0f), range, zone) == a) return a;
    }
    // With no candidates at all zone stays empty, which shootAt takes as nothing to report.
    if (!candidates.empty()) {
        RayHit hit;
        Vec3 at = candidates.front().second->transform().position() + Vec3(0.0f, 0.8f, 0.0f);
        zone = Physics::raycast(eye, at - eye, hit, range) ? hit.collider->object().name : "nothing";
        zone = candidates.front().second->_name + " (behind " + zone + ")";
    }
    return nullptr;
}

void DemoHunter::Shoot() {
    shootAt(false);
}

void DemoHunter::shootAt(bool threatsOnly) {
    if (UIcontrol::Obj && (UIcontrol::Obj->isLevelComplete || UIcontrol::Obj->isLevelFail)) return;
    auto* player = playercontroller::Obj;
    if (!player) return;
    Vec3 eye = player->transform().position() + Vec3(0.0f, eyeHeight, 0.0f);
    std::string zone;
    AnimalController* a = pickTarget(eye, zone, threatsOnly);
    if (!a) {
        // A blocked view is printed once and not again at each turn while the message stays the
        // same.
        if (!threatsOnly && !zone.empty() && zone != lastBlocked_)
            std::fprintf(out, "[%7.2f s] no clear shot: %s\n", Time::time(), zone.c_str());
        std::fflush(out);
        lastBlocked_ = zone;
        return;
    }
    // Forgotten after a shot, so that the same obstacle is reported again if it blocks the view
    // later.
    lastBlocked_.clear();
    lastShot_ = Time::time();
    ++shots;
    // Rises with shots, because pickTarget returns only animals its ray has met.
    ++hits;
    int metres = static_cast<int>(math::distance(eye, a->transform().position()));
    std::fprintf(out, "[%7.2f s] shot: %s hit in the %s at %d m\n", Time::time(), a->_name.c_str(),
                 zone.c_str(), metres);
    std::fflush(out);
    // A head hit deals the animal's own damageValue, any other zone the hunter's damage, 50 by
    // default.
    a->DamageAnimal(zone == "Head" ? a->damageValue : damage);
}

} // namespace zeph
