#include "level/LevelManager.h"

#include "platform/core/CopyMap.h"

namespace zeph {

void LevelManager::onCopied(const CopyMap& map) {
    for (auto& level : allLevels)
        map.remap(level);
}

} // namespace zeph
