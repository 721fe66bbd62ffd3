#pragma once
// The victim of a rescue level: only the bitten flag so far; calls for help, health and death come later.
#include "platform/core/Engine.h"

namespace zeph {

class VictimBehaviour : public BehaviourOf<VictimBehaviour> {
public:
    static inline VictimBehaviour* _instance = nullptr;

    bool isAttacking = false; // a predator is biting

    VictimBehaviour() = default;

    void awake() override { _instance = this; }
    void onDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
};

} // namespace zeph
