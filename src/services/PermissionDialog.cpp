/*
 * Presents permission questions from the device layer as a dialog and passes back the player's
 * choice. On creation it wires the buttons and installs itself as the device's prompt. A question
 * stores its callback and shows the panel; a tap hides the panel and hands the answer to that
 * callback.
 */
#include "services/PermissionDialog.h"

#include "platform/core/RefList.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zeph {

void PermissionDialog::awake() {
    auto wire = [this](Ref<Button>& button, PermissionAnswer a) {
        if (Button* b = button.get()) {
            b->onClick.removeAllListeners();
            b->onClick.addListener([ref = Ref<PermissionDialog>(this), a] {
                if (PermissionDialog* d = ref.get()) d->answer(a);
            });
        }
    };
    wire(allowButton, PermissionAnswer::allow);
    wire(denyButton, PermissionAnswer::deny);
    wire(dontAskButton, PermissionAnswer::dontAsk);
    // If the dialog no longer exists when a question arrives, the answer is deny, so the asker
    // still hears back.
    Device::setPermissionPrompt([ref = Ref<PermissionDialog>(this)](const std::string& permission,
                                                                    std::function<void(PermissionAnswer)> a) {
        if (PermissionDialog* d = ref.get())
            d->Ask(permission, std::move(a));
        else
            a(PermissionAnswer::deny);
    });
}

void PermissionDialog::onDestroy() {
    Device::setPermissionPrompt(nullptr);
}

void PermissionDialog::Ask(const std::string& permission, std::function<void(PermissionAnswer)> a) {
    answer_ = std::move(a);
    if (Text* t = questionText.get())
        t->text = permission == Device::notificationPermission ? "Allow Zephrallo to send you notifications?"
                                                               : "Allow Zephrallo to use " + permission + "?";
    if (SceneObject* p = panel.get()) p->setActive(true);
}

void PermissionDialog::answer(PermissionAnswer a) {
    // Emptying the member before the call means a second tap finds nothing to run, and a callback
    // that asks a new question does not have its new callback wiped.
    std::function<void(PermissionAnswer)> callback = std::move(answer_);
    answer_ = nullptr;
    // Hidden before the callback runs, so a follow-up question asked from it stays visible.
    if (SceneObject* p = panel.get()) p->setActive(false);
    if (callback) callback(a);
}

void PermissionDialog::references(RefList& refs) {
    refs.remap(panel, questionText, allowButton, denyButton, dontAskButton);
}

} // namespace zeph
