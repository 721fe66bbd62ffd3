#pragma once
// The game's sounds, made by the clip synth: registerAll() makes every clip the game plays into a mixer's
// clip library at start-up and leaves the synth as the library's maker for any other clip id.
#include <string>
#include <string_view>

namespace zeph {

class ClipLibrary;

class GameSounds {
public:
    static void registerAll(ClipLibrary& library);
    // The clip id of a theme's ambience loop ("forest", "snow", "desert").
    static std::string ambience(std::string_view theme);
};

} // namespace zeph
