#pragma once
// The promotion button of the outcome page: it opens the store page of one other game of the studio, whose
// package id is a setting (ServiceSettings::gameOverAdPackageId).
#include "platform/core/Engine.h"

namespace zeph {

class GameOverAd : public BehaviourOf<GameOverAd> {
public:
    GameOverAd();

    void GameOverAdLink();
};

} // namespace zeph
