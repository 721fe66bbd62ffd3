#pragma once
// Sends the game's store link to other apps. One sits in each scene that offers sharing (the services object
// carries one, kept across scenes); on its first frame it becomes the current one, until it goes.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

class ShareApp : public BehaviourOf<ShareApp> {
public:
    static constexpr const char* shareLine = "  -PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK : ";

    static inline ShareApp* current = nullptr;

    void start() override;
    void onDestroy() override;

    // Shares gameName + shareLine + gameLink, with the link as its subject. The ad manager's name and link,
    // or the build's own when there is no manager.
    void shareMe();
};

} // namespace zeph
