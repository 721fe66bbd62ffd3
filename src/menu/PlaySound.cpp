/*
 * Keeps one audio source, found or added on first use, and counts as busy from the start of the
 * play routine until the clip's length has passed.
 */
#include "menu/PlaySound.h"

#include "platform/core/RefList.h"

namespace zeph {

PlaySound::PlaySound(const PlaySound& other) : BehaviourOf<PlaySound>(other) {}

void PlaySound::references(RefList& refs) {
    refs.clear(source_);
}

AudioSource& PlaySound::source() {
    if (!source_) {
        AudioSource* s = object().get<AudioSource>();
        source_ = s ? s : &object().add<AudioSource>();
    }
    return *source_;
}

Routine PlaySound::play(Ref<PlaySound> player, std::shared_ptr<const AudioClip> clip, float volume) {
    if (!player || !clip) co_return;
    player->isPlayingClip = true;
    AudioSource& s = player->source();
    s.volume = volume;
    s.playOneShot(clip);
    co_await wait(clip->length);
    // The player may have gone during the wait, so the reference is tested again.
    if (player) player->isPlayingClip = false;
}

void PlaySound::stop() {
    source().stop();
}

} // namespace zeph
