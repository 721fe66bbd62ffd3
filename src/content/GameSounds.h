#pragma once
// The game's sounds, made by the clip synth: registerAll() makes every clip the game plays into a mixer's
// clip library at start-up and leaves the synth as the library's maker for any other clip id.
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class ClipLibrary;

class GameSounds {
public:
    static void registerAll(ClipLibrary& library);
    // The clip id of a theme's ambience loop ("forest", "snow", "desert").
    static std::string ambience(std::string_view theme);
    // The ground a theme's footsteps sound on ("grass", "snow", "sand"), empty for a theme it does not know.
    static std::string ground(std::string_view theme);
    // The footstep clips of a theme: three steps on its ground, plain ones where it has none.
    static std::vector<std::shared_ptr<const AudioClip>> footsteps(std::string_view theme);
    // The interface clip tables, by MenuSounds and InGameSounds index (unset entries play nothing): the
    // menu's music, click, loading and intro sounds; a level's music, click, shot and outcome jingles (the
    // car sounds are not part of this game).
    static std::vector<std::shared_ptr<const AudioClip>> menuClips();
    static std::vector<std::shared_ptr<const AudioClip>> levelClips();
};

} // namespace zeph
