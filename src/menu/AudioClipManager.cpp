#include "menu/AudioClipManager.h"

namespace zeph {

// The music player and the one-shot pool are still to come: until then the table is kept but nothing plays.

AudioClipManager* AudioClipManager::Instance() {
    return nullptr;
}

void AudioClipManager::Play(int) {}

AudioClipManager& addMenuAudio(Engine& engine) {
    return engine.createObject("AudioClipManager").add<AudioClipManager>();
}

AudioClipManager& addLevelAudio(Engine& engine) {
    return engine.createObject("AudioClipManager").add<AudioClipManager>();
}

} // namespace zeph
