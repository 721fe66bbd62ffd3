/*
 * Passes the elapsed seconds to each source, which applies its own pitch and pause.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/AudioSource.h"

namespace zeph {

void NullAudioBackend::update(const std::vector<AudioSource*>& sources, float seconds) {
    for (AudioSource* s : sources)
        s->advance(seconds);
}

} // namespace zeph
