/*
 * Connects the exit prompt's buttons and text for as long as it is enabled.
 */
#include "services/OfflineExitPopup.h"

#include "platform/core/RefList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zeph {

// Listeners are added without clearing old ones, so this depends on onDisable removing them;
// otherwise each showing would add another set. No hides the object, which leads to that removal.
void OfflineExitPopup::onEnable() {
    if (Button* yes = yesButton.get()) yes->onClick.addListener([] { Engine::get().requestQuit(); });
    if (Button* no = noButton.get())
        no->onClick.addListener([ref = Ref<OfflineExitPopup>(this)] {
            if (OfflineExitPopup* p = ref.get()) p->object().setActive(false);
        });
    if (Text* t = descriptionText.get()) t->text = description;
}

void OfflineExitPopup::onDisable() {
    if (Button* yes = yesButton.get()) yes->onClick.removeAllListeners();
    if (Button* no = noButton.get()) no->onClick.removeAllListeners();
}

void OfflineExitPopup::references(RefList& refs) {
    refs.remap(yesButton, noButton, descriptionText);
}

} // namespace zeph
