#pragma once
// On the menu's rate button: hides it once the player has rated ("ratedone" = 1).
#include "platform/core/Engine.h"

namespace zeph {

class CheckRateButton : public BehaviourOf<CheckRateButton> {
public:
    void onEnable() override;
};

} // namespace zeph
