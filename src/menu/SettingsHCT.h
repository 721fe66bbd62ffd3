#pragma once
// The settings page: the master sound switch over the global listener volume (not saved: each life of the
// menu scene switches sound on when the page first starts) and the coin balance.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

class Image;
class Text;

class SettingsHCT : public BehaviourOf<SettingsHCT> {
public:
    // The settings page of the running menu scene; cleared when it goes.
    static inline SettingsHCT* instance = nullptr;

    Ref<Text> coinsText;
    int soundValue = 1; // what the next press applies: 1 switches sound on, 0 off
    Ref<Image> soundBtn;
    std::string soundOn = "SoundOn", soundOff = "SoundOff"; // the button's pictures
    Ref<SceneObject> rateBtn;
    Ref<Text> soundText; // says which way the switch stands, when set

    SettingsHCT();

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // The sound button's handler.
    void CheckSound();
    void UpdateCoinText();
    void MoreGames();
};

} // namespace zeph
