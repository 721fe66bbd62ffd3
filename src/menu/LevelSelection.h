#pragma once
// The level selection page: only the chosen level number so far; the page itself comes later.
#include "platform/core/Engine.h"

namespace zeph {

class LevelSelection : public BehaviourOf<LevelSelection> {
public:
    // Number (1-based) of the level last clicked; 0 before any click.
    static inline int levelNumber = 0;

    LevelSelection() = default;
};

} // namespace zeph
