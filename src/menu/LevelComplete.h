#pragma once
// The coin label of the level-complete panel of a level scene.
#include "menu/OutcomeCoinLabel.h"

namespace zeph {

class LevelComplete : public OutcomeCoinLabel<LevelComplete> {};

} // namespace zeph
