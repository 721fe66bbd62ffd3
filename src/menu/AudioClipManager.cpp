/*
 * Routes clip indices to two players: Play() sends index 0 to the looping music player and the
 * other valid indices to the one-shot player. Instance() keeps the manager it found and searches
 * the scene again only when that one is gone. The two add functions make a manager and fill its
 * clip table.
 */
#include "menu/AudioClipManager.h"

#include "content/GameSounds.h"
#include "menu/BGSoundManager.h"
#include "menu/SoundManager.h"

namespace zeph {

namespace {
// The manager found last; it goes with its scene, and the next use looks again.
Ref<AudioClipManager> found;
} // namespace

AudioClipManager* AudioClipManager::Instance() {
    if (AudioClipManager* m = found.get()) return m;
    if (!Engine::exists()) return nullptr;
    AudioClipManager* m = Engine::get().findFirst<AudioClipManager>();
    found = m;
    return m;
}

void AudioClipManager::onDestroy() {
    // Only the remembered manager clears the entry, so destroying another one does not drop it.
    if (found == this) found = nullptr;
}

void AudioClipManager::Play(int soundIndex) {
    if (soundIndex < 0 || soundIndex >= static_cast<int>(Sounds.size())) return;
    std::shared_ptr<const AudioClip> clip = Sounds[static_cast<std::size_t>(soundIndex)];
    if (!clip) return;
    if (soundIndex == 0)
        BGSoundManager::Instance()->PlayAudioClip(std::move(clip));
    else
        SoundManager::Instance()->PlayAudioClip(std::move(clip), 1.0f);
}

AudioClipManager& addMenuAudio(Engine& engine) {
    auto& m = engine.createObject("AudioClipManager").add<AudioClipManager>();
    m.Sounds = GameSounds::menuClips();
    return m;
}

AudioClipManager& addLevelAudio(Engine& engine) {
    auto& m = engine.createObject("AudioClipManager").add<AudioClipManager>();
    m.Sounds = GameSounds::levelClips();
    return m;
}

} // namespace zeph
