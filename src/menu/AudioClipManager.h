#pragma once
// The scene's table of interface clips, played by index: 0 is the background music (handed to the one
// music player), every other index a one-shot from the pooled players. Each scene that plays interface
// sounds holds one manager; menus and the HUD call it through Instance(), which finds the scene's manager
// on first use after a scene change:
//     if (AudioClipManager* m = AudioClipManager::Instance()) m->Play(MenuSounds::Button);
// Unset clips and indices past the table play nothing, without a message.
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

#include <memory>
#include <vector>

namespace zeph {

// The menu scene's clip indices.
enum class MenuSounds { BG = 0, Button, Loading, LoadingIn, LoadingOut, MenuIntro, CharacterSound, VSSound };
// A level scene's clip indices.
enum class InGameSounds { BG = 0, Button, Shoot, CarIdle, Accelerate, LevelComplete, LevelFail };

class AudioClipManager : public BehaviourOf<AudioClipManager> {
public:
    std::vector<std::shared_ptr<const AudioClip>> Sounds;

    AudioClipManager() = default;

    // The current scene's manager, or nullptr when the scene has none.
    static AudioClipManager* Instance();

    void Play(int soundIndex);
    void Play(MenuSounds sound) { Play(static_cast<int>(sound)); }
    void Play(InGameSounds sound) { Play(static_cast<int>(sound)); }

    void onDestroy() override;
};

// Adds the scene's clip manager, with the menu's or a level's clips, to the scene being built.
AudioClipManager& addMenuAudio(Engine& engine);
AudioClipManager& addLevelAudio(Engine& engine);

} // namespace zeph
