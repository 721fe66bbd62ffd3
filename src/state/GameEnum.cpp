/*
 * Moves the saved level progress on: with 5 open, completing 5 or 7 opens 6.
 */
#include "state/GameEnum.h"

#include <climits>

namespace zeph {

void GameEnum::levelCompleted(int levelNumber) {
    const int open = currentLevel;
    if (levelNumber >= open && open < INT_MAX) currentLevel = open + 1;
}

} // namespace zeph
