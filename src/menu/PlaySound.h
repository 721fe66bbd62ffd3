#pragma once
// One player of the one-shot pool (SoundManager): an audio source that is busy while its clip plays. The
// busy time is the clip's length in game time, so a player stays busy through a pause at time scale 0.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

#include <memory>

namespace zeph {

class PlaySound : public BehaviourOf<PlaySound> {
public:
    bool isPlayingClip = false;

    PlaySound() = default;
    // A copy starts free.
    PlaySound(const PlaySound& other);

    void references(RefList& refs) override;

    // The player's source (made when the object has none).
    AudioSource& source();

    // The play routine: busy, the source at `volume`, the clip as a one-shot, then free again after the
    // clip's length in game time. The pool runs it on its own object, so it outlives the player's hiding.
    static Routine play(Ref<PlaySound> player, std::shared_ptr<const AudioClip> clip, float volume);

    // Silences the source; the player stays busy until its wait ends.
    void stop();

private:
    Ref<AudioSource> source_;
};

} // namespace zeph
