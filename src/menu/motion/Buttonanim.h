#pragma once
// Puts a button back at full size when it is hidden, so a press animation cut short by a page change does
// not leave it shrunk.
#include "platform/core/Engine.h"

namespace zeph {

class Buttonanim : public BehaviourOf<Buttonanim> {
public:
    float delayvalue = 1.0f; // kept for the scene data; not used

    Buttonanim() = default;

    void onDisable() override;
};

} // namespace zeph
