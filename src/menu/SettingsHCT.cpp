/*
 * Switches the global listener volume between 1 and 0 and keeps the sound button and its label in
 * step. soundValue holds what the next CheckSound applies, and each call flips it. The coin label
 * is refreshed when the page is enabled and on each coin change.
 */
#include "menu/SettingsHCT.h"

#include "menu/CoinLabel.h"
#include "menu/MenuSound.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/AddCoins.h"

namespace zeph {

SettingsHCT::SettingsHCT() {
    bind("CheckSound", &SettingsHCT::CheckSound);
    bind("UpdateCoinText", &SettingsHCT::UpdateCoinText);
    bind("MoreGames", &SettingsHCT::MoreGames);
}

void SettingsHCT::awake() {
    OnCoinsChanged.subscribe(*this, [this](int) { UpdateCoinText(); });
}

void SettingsHCT::start() {
    instance = this;
    // soundValue is 1 by default, so this call switches sound on and leaves 0; the first press
    // then switches it off.
    CheckSound();
}

void SettingsHCT::onEnable() {
    UpdateCoinText();
}

void SettingsHCT::onDestroy() {
    // Cleared only while it still points here, so another page's registration survives.
    if (instance == this) instance = nullptr;
}

void SettingsHCT::references(RefList& refs) {
    refs.remap(coinsText, soundBtn, rateBtn, soundText);
}

void SettingsHCT::CheckSound() {
    playButtonSound();
    Image* button = soundBtn.get();
    if (soundValue == 1) {
        if (button) button->sprite = soundOn;
        if (Text* t = soundText.get()) t->text = "ON";
        Log::info("SoundOn");
        AudioListener::setVolume(1.0f);
        soundValue = 0;
    } else if (soundValue == 0) {
        if (button) button->sprite = soundOff;
        if (Text* t = soundText.get()) t->text = "OFF";
        Log::info("SoundOff");
        AudioListener::setVolume(0.0f);
        soundValue = 1;
    }
    Log::info("Value__" + std::to_string(soundValue));
}

void SettingsHCT::UpdateCoinText() {
    showCoins(coinsText);
}

void SettingsHCT::MoreGames() {
    playButtonSound();
}

} // namespace zeph
