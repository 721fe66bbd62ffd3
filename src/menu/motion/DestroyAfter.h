#pragma once
// Ends its own object destroyAfter seconds (game time) after each showing: destroyed when `destroy` is set,
// else only hidden, so it can be shown and timed again.
#include "platform/core/Engine.h"

namespace zeph {

class DestroyAfter : public BehaviourOf<DestroyAfter> {
public:
    float destroyAfter = 0.15f;
    bool destroy = false;

    DestroyAfter();

    void onEnable() override;
    void DestroyObj();
    void Setfalse();
};

} // namespace zeph
