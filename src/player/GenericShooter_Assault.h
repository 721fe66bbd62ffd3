#pragma once
// The automatic rifle: the sniper's weapon (genericShooter) with an animation controller instead of a clip
// player, fixed timings, automatic fire and no scope overlay.
//
// The model's controller carries the integer "AnimCount": 0 idle (the only state that may fire), 1 firing,
// 2 reload first part, 3 magazine in. A shot returns to 0 after 0.1 s, so holding fire shoots ten rounds a
// second. A reload takes 1.75 s before the next shot (2 for 0.75 s, then 3 for 1 s); aiming is back after
// 1.35 s and the magazine model after 1.5 s. The reload sets the magazine to the rounds it takes rather
// than adding them, and is not guarded: its callers decide.
#include "player/genericShooter.h"

namespace zeph {

class GenericShooter_Assault : public BehaviourOf<GenericShooter_Assault, genericShooter> {
public:
    // The assault rifle in use; set when its object is enabled, cleared when it is disabled.
    static inline GenericShooter_Assault* myScript = nullptr;
    static constexpr float shotTime = 0.1f;        // "AnimCount" back to 0 after a shot
    static constexpr float reloadGateTime = 1.35f; // no aiming, no firing
    static constexpr float magazineHiddenTime = 1.5f;
    static constexpr float reloadFirstPart = 0.75f; // "AnimCount" 2, then 3
    static constexpr float reloadSecondPart = 1.0f; // "AnimCount" 3, then 0

    GenericShooter_Assault();
    GenericShooter_Assault(const GenericShooter_Assault& other);

    void start() override;
    void onstart() override;
    void fire() override;
    void reload() override;
    void AnimExit();
    void ReloadClip();

protected:
    void publish(bool on) override;

private:
    void setAnimCount(int value);
    int animCount() const;
};

} // namespace zeph
