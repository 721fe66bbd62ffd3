#pragma once
// The rifle's fire point: only the first-shot flag so far; aim and shot rays, hit zones and pools come later.
#include "platform/core/Engine.h"

namespace zeph {

class raycastfire : public BehaviourOf<raycastfire> {
public:
    static inline raycastfire* _instance = nullptr;

    // The next shot alarms every animal (when the level allows it).
    bool firstTimeBulletFire = true;

    raycastfire() = default;

    void awake() override { _instance = this; }
    void onDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
};

} // namespace zeph
