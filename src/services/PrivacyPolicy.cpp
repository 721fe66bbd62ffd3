/*
 * Handles the privacy notice: accepting it records the choice and opens the menu, while the other
 * two buttons open a studio document. The account in the ads configuration selects which studio's
 * documents are used.
 */
#include "services/PrivacyPolicy.h"

#include "cloud/CloudController.h"
#include "menu/GameInit.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "services/AdManagerConfig.h"
#include "services/ButtonWiring.h"
#include "services/ServiceSettings.h"

namespace zeph {

void PrivacyPolicy::awake() {
    // A configuration set beforehand is kept. With neither it nor a start-up script, the pointer
    // stays null and the document buttons do nothing.
    if (!adManagerConfig)
        if (GameInit* g = gameInit.get()) adManagerConfig = g->registry().GetConfig<AdManagerConfig>();
    rewire(acceptButton, *this, &PrivacyPolicy::AcceptButtonClick);
    rewire(termsOfServiceButton, *this, &PrivacyPolicy::TermsOfUseClick);
    rewire(privacyButton, *this, &PrivacyPolicy::PrivacyPolicyClick);
}

void PrivacyPolicy::AcceptButtonClick() {
    // Recorded before the menu opens, so code run by the scene change already sees the notice as
    // accepted.
    firstTime = 1;
    if (GameInit* g = gameInit.get()) g->OpenMenuScene();
    object().setActive(false);
    CloudController::logButtonClick("AcceptButtonClick _AppStart");
    Log::info("[PrivacyPolicy] accepted");
}

void PrivacyPolicy::PrivacyPolicyClick() {
    openDocument(true);
}

void PrivacyPolicy::TermsOfUseClick() {
    openDocument(false);
}

void PrivacyPolicy::openDocument(bool privacy) {
    if (!adManagerConfig) return;
    const int account = static_cast<int>(adManagerConfig->data.account);
    // The account indexes the table below, so only 0, 1 and 2 may pass.
    if (account < 0 || account > 2) return;
    const auto& docs = ServiceSettings::studioDocuments[account];
    Device::openAddress(privacy ? docs.privacyPolicy : docs.termsOfUse);
}

void PrivacyPolicy::references(RefList& refs) {
    refs.remap(acceptButton, termsOfServiceButton, privacyButton, gameInit);
}

} // namespace zeph
