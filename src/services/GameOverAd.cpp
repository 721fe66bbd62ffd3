/*
 * Binds a named handler that builds the store page from the configured package id and opens it; an
 * id that gives no page ends in a warning.
 */
#include "services/GameOverAd.h"

#include "platform/core/Log.h"
#include "services/ServiceSettings.h"
#include "services/StoreLinks.h"

namespace zeph {

GameOverAd::GameOverAd() {
    bind("GameOverAdLink", &GameOverAd::GameOverAdLink);
}

void GameOverAd::GameOverAdLink() {
    const std::string page = StoreLinks::detailsPage(ServiceSettings::gameOverAdPackageId);
    if (page.empty()) {
        Log::warning("[GameOverAd] the promoted package id is not a package id; nothing opened");
        return;
    }
    StoreLinks::open(page);
}

} // namespace zeph
