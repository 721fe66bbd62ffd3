/*
 * Runs the share prompt on the entrance and exit helpers of RatePopUp.cpp. Both ways out end in
 * CloseMe, which runs the callback: ShareYes calls it directly, ShareClose by its bound name after
 * the shrink.
 */
#include "services/SharePopUp.h"

#include "cloud/CloudController.h"
#include "platform/core/RefList.h"
#include "platform/ui/Text.h"
#include "services/AdManagerConfig.h"
#include "services/RatePopUp.h"

namespace zeph {

SharePopUp::SharePopUp() {
    bind("CloseMe", &SharePopUp::CloseMe);
}

void SharePopUp::onEnable() {
    if (!shownBefore_) {
        shownBefore_ = true;
        // Filled once, so `config` must be set before the first enabling; without it the text is a
        // single space.
        if (Text* t = shareDescription.get()) t->text = (config ? config->shareData.description : "") + " ";
    }
    growPopup(Bg.get(), popup.get());
}

void SharePopUp::ShareYes() {
    if (share) share();
    CloseMe();
    CloudController::logButtonClick("shareYes_SharePopUp");
}

void SharePopUp::ShareClose() {
    shrinkPopup(*this, popup.get(), "CloseMe");
}

void SharePopUp::CloseMe() {
    closePopup(*this, popup.get(), onCloseRateCallback);
}

void SharePopUp::references(RefList& refs) {
    refs.remap(Bg, popup, shareDescription);
}

} // namespace zeph
