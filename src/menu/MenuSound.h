#pragma once
// The interface click and the menu music, played through the scene's clip table when it has one.
#include "menu/AudioClipManager.h"

namespace zeph {

inline void playMenuSound(MenuSounds sound) {
    if (AudioClipManager* m = AudioClipManager::Instance()) m->Play(sound);
}

inline void playButtonSound() {
    playMenuSound(MenuSounds::Button);
}

} // namespace zeph
