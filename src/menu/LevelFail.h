#pragma once
// The coin label of the level-fail panel of a level scene.
#include "menu/OutcomeCoinLabel.h"

namespace zeph {

class LevelFail : public OutcomeCoinLabel<LevelFail> {};

} // namespace zeph
