#include "platform/audio/AudioSource.h"

namespace zeph {

AudioSource::AudioSource(const AudioSource& other)
    : BehaviourOf<AudioSource>(other), clipLength(other.clipLength), volume(other.volume), loop(other.loop) {}

void AudioSource::play() {
    if (clipLength <= 0.0f || !isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = Engine::get().realTime();
}

void AudioSource::stop() {
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    return Engine::get().realTime() - startedAt_ < clipLength;
}

} // namespace zeph
