#include "content/GameSounds.h"

#include "content/ClipSynth.h"
#include "platform/mixer/ClipLibrary.h"

namespace zeph {

void GameSounds::registerAll(ClipLibrary& library) {
    library.setMaker([](std::string_view id, float length, int sampleRate) {
        return ClipSynth(sampleRate).synthesize(id, length);
    });
    library.prepare(ClipSynth::gameClips());
}

std::string GameSounds::ambience(std::string_view theme) {
    return "Ambience " + std::string(theme.empty() ? "forest" : theme);
}

} // namespace zeph
