/*
 * Wires the two buttons of the menu ad panel and carries out their taps. The link is read from the
 * ad manager's configuration at the moment of the tap, so nothing is stored here.
 */
#include "services/MenuAdHandler.h"

#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "services/AdManager.h"
#include "services/ButtonWiring.h"
#include "services/MenuAdUrlConfig.h"
#include "services/StoreLinks.h"

namespace zeph {

MenuAdHandler::MenuAdHandler() {
    // Binding by text name lets these two methods be reached without a C++ reference to them.
    bind("Initialize", &MenuAdHandler::Initialize);
    bind("CloseMenuAd", &MenuAdHandler::CloseMenuAd);
}

void MenuAdHandler::references(RefList& refs) {
    refs.remap(closeButton, adButton);
}

void MenuAdHandler::Initialize() {
    rewire(closeButton, *this, &MenuAdHandler::CloseMenuAd);
    rewire(adButton, *this, &MenuAdHandler::OpenMenuAdLink);
}

void MenuAdHandler::CloseMenuAd() {
    object().setActive(false);
}

void MenuAdHandler::OpenMenuAdLink() {
    // Either the manager or its configuration may be absent; both cases end in the warning below.
    const MenuAdUrlConfig* config = AdManager::instance ? AdManager::instance->menuAdUrlConfig : nullptr;
    if (!config) {
        Log::warning("[MenuAdHandler] no promotion configuration; nothing opened");
        return;
    }
    StoreLinks::open(config->UrlData.MenuAdImgLink);
}

} // namespace zeph
