#pragma once
// An automation aid for headless demo runs until the player's weapons exist: from the player's eye it
// picks a live animal in sight (attackers that have come close first, then the nearest target), casts the
// shot ray at it through the physics world and, when the ray meets one of its hit zones, deals the damage
// a rifle shot would.
#include "platform/core/Engine.h"

#include <cstdio>

namespace zeph {

class AnimalController;

class DemoHunter : public BehaviourOf<DemoHunter> {
public:
    float firstShotAfter = 8.0f; // game seconds: let the level come alive first
    float shotInterval = 2.5f;
    float range = 150.0f;       // metres
    float damage = 50.0f;
    float eyeHeight = 1.6f;
    std::FILE* out = stdout;
    int shots = 0;
    int hits = 0;

    DemoHunter() { bind("Shoot", &DemoHunter::Shoot); }

    void start() override;
    void Shoot();

private:
    AnimalController* pickTarget(const Vec3& eye) const;
};

} // namespace zeph
