#pragma once
// An automation aid for headless demo runs until the player's weapons exist: from the player's eye it
// picks a live animal the shot ray reaches through the physics world (attackers coming for the player first,
// then the nearest target) and deals it the damage a rifle shot would. It never shoots through scenery.
// An animal that bites is shot at once.
#include "platform/core/Engine.h"

#include <cstdio>
#include <string>

namespace zeph {

class AnimalController;

class DemoHunter : public BehaviourOf<DemoHunter> {
public:
    float firstShotAfter = 8.0f; // game seconds: let the level come alive first
    float shotInterval = 2.5f;
    float range = 200.0f; // metres
    float damage = 50.0f;
    float eyeHeight = 1.6f;
    std::FILE* out = stdout;
    int shots = 0;
    int hits = 0;

    DemoHunter() { bind("Shoot", &DemoHunter::Shoot); }

    void start() override;
    // An animal biting the player is shot at once.
    void update() override;
    void Shoot();

private:
    // The animal to shoot and the zone the ray meets; when none is in reach, null and in `zone` what blocks.
    AnimalController* pickTarget(const Vec3& eye, std::string& zone, bool threatsOnly) const;
    void shootAt(bool threatsOnly);
    std::string lastBlocked_;
    double lastShot_ = -1.0;
};

} // namespace zeph
