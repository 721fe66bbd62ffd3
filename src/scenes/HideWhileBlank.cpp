/*
 * Shows the box while its text has content, checking after all updates and calling setActive only
 * on a change.
 */
#include "scenes/HideWhileBlank.h"

#include "platform/core/RefList.h"
#include "platform/ui/Text.h"

namespace zeph {

void HideWhileBlank::lateUpdate() {
    if (!text || !box) return;
    const bool shown = !text->text.empty();
    if (box->activeSelf() != shown) box->setActive(shown);
}

void HideWhileBlank::references(RefList& refs) {
    refs.remap(text, box);
}

} // namespace zeph
