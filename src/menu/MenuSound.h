#pragma once
// The interface click and the menu music, played through the scene's clip table when it has one. A click
// also gives the button pulse, once the services are there.
#include "menu/AudioClipManager.h"
#include "services/AdManager.h"

namespace zeph {

inline void playMenuSound(MenuSounds sound) {
    if (AudioClipManager* m = AudioClipManager::Instance()) m->Play(sound);
}

inline void playButtonSound() {
    playMenuSound(MenuSounds::Button);
    if (AdManager* m = AdManager::instance) m->ButtonClickHaptic();
}

} // namespace zeph
