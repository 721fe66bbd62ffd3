/*
 * Finds the audio source at waking unless one was set; contacts during a playing clip are dropped,
 * so rattles do not overlap.
 */
#include "player/shell.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/RefList.h"

namespace zeph {

void shell::awake() {
    if (!myAudioSource) myAudioSource = object().get<AudioSource>();
}

void shell::references(RefList& refs) {
    refs.remap(myAudioSource);
}

void shell::onTriggerEnter(Collider&) {
    if (!sound::isSilent(myAudioSource.get())) return;
    sound::play(myAudioSource.get(), sound::pick(shellsounds));
}

} // namespace zeph
