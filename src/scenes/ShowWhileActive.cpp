#include "scenes/ShowWhileActive.h"

#include "platform/core/CopyMap.h"

namespace zeph {

void ShowWhileActive::onEnable() {
    if (shown) shown->setActive(true);
}

void ShowWhileActive::onDisable() {
    if (shown) shown->setActive(false);
}

void ShowWhileActive::onCopied(const CopyMap& map) {
    map.remap(shown);
}

} // namespace zeph
