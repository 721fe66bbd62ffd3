#pragma once
// The start-up step of the loading scene. Its work is to fetch the remote configuration and hand it to the
// ad manager, whose start then opens the menu (build index 1). Until the services exist there is nothing to
// fetch: the loading scene goes on to the menu by itself after `menuDelay` seconds, so the loading panel
// shows for a moment as it will then.
#include "platform/core/Engine.h"

namespace zeph {

class GameInit : public BehaviourOf<GameInit> {
public:
    static constexpr int menuBuildIndex = 1;

    float menuDelay = 1.0f; // seconds of the loading panel before the menu, while there are no services

    GameInit();

    void start() override;

    // Loads the menu scene (build index 1); the ad manager calls it once it has started, and the
    // privacy notice once accepted.
    void LoadMainMenu();

private:
    // Where the configuration downloads and the ad manager's start will go.
    void startServices();
};

} // namespace zeph
