/*
 * Switches the linked object on and off along with itself, doing nothing when none is set.
 */
#include "scenes/ShowWhileActive.h"

#include "platform/core/RefList.h"

namespace zeph {

void ShowWhileActive::onEnable() {
    if (shown) shown->setActive(true);
}

void ShowWhileActive::onDisable() {
    if (shown) shown->setActive(false);
}

void ShowWhileActive::references(RefList& refs) {
    refs.remap(shown);
}

} // namespace zeph
