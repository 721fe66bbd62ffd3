/*
 * Hands the level list to the RefList for remapping.
 */
#include "level/LevelManager.h"

#include "platform/core/RefList.h"

namespace zeph {

void LevelManager::references(RefList& refs) {
    refs.remap(allLevels);
}

} // namespace zeph
