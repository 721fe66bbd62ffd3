#pragma once
// The menu's page switcher: first-run defaults and the gun-shop flag so far; pages and scene flow come later.
#include "platform/core/Engine.h"

namespace zeph {

class PageHandler : public BehaviourOf<PageHandler> {
public:
    // True once any level scene has started in this process; never reset.
    static inline bool isGameManager = false;

    PageHandler() = default;

    // First-run values: "totalCoins" 0 and "gunPurchased" "1000000000" (only slot 0 owned) where absent.
    // Keys that exist are left alone.
    static void SetDefaultPrefs();
};

} // namespace zeph
