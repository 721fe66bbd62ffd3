/*
 * Wraps the audio source calls so that a missing source or clip makes them do nothing, and callers
 * need no checks of their own.
 */
#include "player/WeaponAudio.h"

#include "platform/core/Random.h"

namespace zeph::sound {

void play(AudioSource* source, const SoundClip& clip, float pitch, float from) {
    if (!source || !clip) return;
    source->clip = clip;
    source->loop = false;
    source->pitch = pitch;
    // The start position refers to the clip assigned above, so the clip has to be set first.
    source->setTime(from);
    source->play();
}

void oneShot(AudioSource* source, const SoundClip& clip) {
    if (source && clip) source->playOneShot(clip);
}

float position(const AudioSource* source) {
    return source ? source->time() : 0.0f;
}

bool isSilent(const AudioSource* source) {
    // A missing source counts as silent.
    return !source || !source->isPlaying();
}

SoundClip pick(const std::vector<SoundClip>& clips) {
    if (clips.empty()) return nullptr;
    return clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())))];
}

float variedPitch() {
    return 0.98f + 0.1f * Random::value();
}

} // namespace zeph::sound
