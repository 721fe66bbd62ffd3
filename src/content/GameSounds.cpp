/*
 * Names the game's clips and their lengths for the mixer, with the clip synth as the source of
 * their samples. Start-up runs registerAll(); the clip tables and footsteps() then ask AudioClip
 * for clips by id, and footsteps() builds its ids on what ground() returns.
 */
#include "content/GameSounds.h"

#include "content/ClipSynth.h"
#include "platform/mixer/ClipLibrary.h"

namespace zeph {

void GameSounds::registerAll(ClipLibrary& library) {
    // Each request gets a fresh synth at the sample rate it asks for, so no synth state carries
    // over between clips.
    library.setMaker([](std::string_view id, float length, int sampleRate) {
        return ClipSynth(sampleRate).synthesize(id, length);
    });
    library.prepare(ClipSynth::gameClips());
}

namespace {
std::shared_ptr<const AudioClip> clip(const char* name, float length) {
    return AudioClip::make(name, length);
}
} // namespace

// Callers index by position, so an unused slot stays as nullptr; dropping one would shift every
// later entry.
std::vector<std::shared_ptr<const AudioClip>> GameSounds::menuClips() {
    // BG, Button, Loading, LoadingIn, LoadingOut, MenuIntro; the character and versus sounds stay unset.
    return {clip("Menu Music", 16.0f),
            clip("ButtonClick", 0.08f),
            clip("Loading", 1.2f),
            clip("LoadingIn", 0.5f),
            clip("LoadingOut", 0.5f),
            clip("MenuIntro", 1.5f),
            nullptr,
            nullptr};
}

std::vector<std::shared_ptr<const AudioClip>> GameSounds::levelClips() {
    // BG, Button, Shoot, CarIdle, Accelerate, LevelComplete, LevelFail.
    return {
        clip("Music", 16.0f),        clip("ButtonClick", 0.08f), clip("RifleShot", 1.4f), nullptr, nullptr,
        clip("LevelComplete", 2.5f), clip("LevelFail", 2.5f)};
}

// An empty theme falls back to the forest loop, while ground() gives an empty one no ground.
std::string GameSounds::ambience(std::string_view theme) {
    return "Ambience " + std::string(theme.empty() ? "forest" : theme);
}

std::string GameSounds::ground(std::string_view theme) {
    if (theme == "forest") return "grass";
    if (theme == "snow") return "snow";
    if (theme == "desert") return "sand";
    return "";
}

std::vector<std::shared_ptr<const AudioClip>> GameSounds::footsteps(std::string_view theme) {
    const std::string on = ground(theme);
    // "snow" gives "Step snow1" to "Step snow3"; an unknown theme gives "Step1" to "Step3".
    const std::string prefix = on.empty() ? "Step" : "Step " + on;
    return {AudioClip::make(prefix + "1", 0.3f), AudioClip::make(prefix + "2", 0.3f),
            AudioClip::make(prefix + "3", 0.35f)};
}

} // namespace zeph
