#pragma once
// Hides its own object Timedelay seconds (game time) after each showing: a flash that goes by itself.
#include "platform/core/Engine.h"

namespace zeph {

class Disableit : public BehaviourOf<Disableit> {
public:
    float Timedelay = 0.15f;

    Disableit();

    void onEnable() override;
    void Disableobjnow();
};

} // namespace zeph
