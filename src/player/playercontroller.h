#pragma once
// The player's body: animal flags, damage and health so far; walking, set-up, death, final bullet come later.
#include "platform/core/Engine.h"
#include "platform/core/Notifier.h"

namespace zeph {

// Raised by animals with the damage of one bite.
using OnPlayerDamage = Notifier<float>;

class playercontroller : public BehaviourOf<playercontroller> {
public:
    static inline playercontroller* Obj = nullptr;
    // Set by the menu when it starts: the level scene takes gun and level from the menu's choices.
    static inline bool cameFromMenu = false;

    bool isPauseAllAnims = false; // every animal holds still (final bullet in flight)
    bool isAnimalEscaped = false; // an escape was already reported in this level
    bool Finalbulletnow = false;  // the final-bullet sequence runs; damage is ignored
    float hitpoints = 100.0f;     // 100 is full health

    // DamagePlayer is subscribed once, when the body is created.
    OnPlayerDamage onplayerdamage;

    playercontroller() = default;
    // A copy takes the settings; it subscribes its own handler when it is created.
    playercontroller(const playercontroller& other);

    void awake() override;
    void onDestroy() override;

    void DamagePlayer(float damage);
};

} // namespace zeph
