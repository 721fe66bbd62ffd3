#include "menu/GameInit.h"

#include "platform/core/Log.h"

namespace zeph {

GameInit::GameInit() {
    bind("LoadMainMenu", &GameInit::LoadMainMenu);
}

void GameInit::start() {
    startServices();
}

void GameInit::startServices() {
    // The ads and promotion documents are downloaded here and the ad manager's Initialize, on the first
    // one's completion, goes on to the menu. With no ad manager in the game yet, the menu follows after a
    // moment.
    callLater("LoadMainMenu", menuDelay);
}

void GameInit::LoadMainMenu() {
    Log::info("GameInit: loading the menu");
    object().engine().loadScene(menuBuildIndex);
}

} // namespace zeph
