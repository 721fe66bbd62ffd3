#pragma once
// The gun shop page: only the values that outlive the menu so far; models, prices and buying come later.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

class UpgradeGuns : public BehaviourOf<UpgradeGuns> {
public:
    // Slot on display (0 to 9); carried into the level as the gun in use.
    static inline int gunIndex = 0;
    // Key of the saved look-sensitivity step.
    static inline const std::string Sensitivityvalue = "Sensitivityvalue";

    UpgradeGuns() = default;
};

} // namespace zeph
