/*
 * Shares the game's store link and tracks the current sharer, which is the one that started last.
 */
#include "services/ShareApp.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "services/AdManager.h"
#include "services/StoreLinks.h"

namespace zeph {

void ShareApp::start() {
    current = this;
}

void ShareApp::onDestroy() {
    // A later ShareApp may have taken over by now, and its registration must stay.
    if (current == this) current = nullptr;
}

void ShareApp::shareMe() {
    Log::info("sharing pop up");
    const AdManager* manager = AdManager::instance;
    const std::string link = manager ? manager->gameLink : StoreLinks::gameLink();
    const std::string name = manager ? manager->gameName : Device::productName();
    Device::share(link, name + shareLine + link);
}

} // namespace zeph
